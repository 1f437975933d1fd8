// The settings file and headless runs: a headless run reads no settings file unless
// --config names one, and even then the volume never touches its WAV file; a window
// run reads the default file before it opens anything.
#include <gtest/gtest.h>

#include <string>

#include "child_run.h"
#include "harness.h"

namespace {

class SettingsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = harness::scratch_dir();
    harness::write_file(dir_ + "/keys.txt", "wait Enter\n+3000 F\n+500 q\nwait n\nwait Esc\n");
    ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/config/vantu6'").c_str()), 0);
  }
  child_run::Result run(std::vector<std::string> args, bool with_display = false) {
    child_run::Spec spec;
    spec.args = std::move(args);
    spec.cwd = dir_;
    spec.out_path = dir_ + "/out.txt";
    spec.err_path = dir_ + "/err.txt";
    spec.set = {"XDG_CONFIG_HOME=" + dir_ + "/config"};
    if (!with_display) spec.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    child_run::Result r = child_run::run(spec);
    r.err = harness::read_file(spec.err_path);
    return r;
  }
  std::string dir_;
};

TEST_F(SettingsRun, HeadlessIgnoresTheDefaultFileAndAWindowRunReadsIt) {
  harness::write_file(dir_ + "/config/vantu6/vantu6.ini", "volume = 50\nscaling = blurry\n");
  const std::vector<std::string> headless = {"--headless", "--seed", "3", "--skip-opening", "--input", "keys.txt"};
  const child_run::Result h = run(headless);
  EXPECT_EQ(h.status, 0) << h.err;
  EXPECT_EQ(h.err.find("vantu6.ini"), std::string::npos) << h.err;

  // No display: the settings are read (and refused) before any window is tried.
  const child_run::Result w = run({"--seed", "3"});
  EXPECT_EQ(w.status, 2);
  EXPECT_EQ(w.err, "vantu6: " + dir_ + "/config/vantu6/vantu6.ini:2: scaling wants sharp, integer or nearest, not 'blurry'\n");

  std::vector<std::string> given = headless;
  given.insert(given.end(), {"--config", dir_ + "/config/vantu6/vantu6.ini"});
  const child_run::Result g = run(given);
  EXPECT_EQ(g.status, 2) << "a headless run reads the file --config names";
  EXPECT_NE(g.err.find("vantu6.ini:2: "), std::string::npos) << g.err;
}

TEST_F(SettingsRun, TheVolumeNeverTouchesTheWav) {
  harness::write_file(dir_ + "/quiet.ini", "volume = 10\nmute = false\n");
  const std::vector<std::string> base = {"--headless", "--seed", "3", "--skip-opening", "--input", "keys.txt"};
  std::vector<std::string> plain = base, quiet = base;
  plain.insert(plain.end(), {"--wav", "plain.wav"});
  quiet.insert(quiet.end(), {"--wav", "quiet.wav", "--config", "quiet.ini", "--volume", "5"});
  ASSERT_EQ(run(plain).status, 0);
  ASSERT_EQ(run(quiet).status, 0);
  const std::string a = harness::read_file(dir_ + "/plain.wav"), b = harness::read_file(dir_ + "/quiet.wav");
  EXPECT_GT(a.size(), 48000u) << "the run made sound";
  EXPECT_TRUE(a == b) << "the WAV files differ";
}

}  // namespace
