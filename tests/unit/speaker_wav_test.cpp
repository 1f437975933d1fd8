// The WAV writer: a valid 16-bit mono 48 kHz file of the whole run, or nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "speaker/timeline.h"
#include "speaker/wav.h"

namespace pc::machine {
namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t kMs = 1'000'000;

std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

class SpeakerWav : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("speaker_wav_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
  ScopedMachine machine_;
};

TEST_F(SpeakerWav, HeaderLengthAndTimingOfTheRun) {
  // Silence, a 1000 Hz tone from 500 ms to 1 s, silence to 1.5 s.
  speaker_timeline().append({500 * kMs, timer_divisor(1000)});
  speaker_timeline().append({1000 * kMs, 0});
  const std::string path = (dir_ / "run.wav").string();
  std::string error;
  ASSERT_TRUE(write_wav(path, 1500 * kMs, error)) << error;
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(b.size(), 44u + 2 * 72000);
  EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
  EXPECT_EQ(u32(b, 4), b.size() - 8);
  EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(u32(b, 16), 16u);
  EXPECT_EQ(u16(b, 20), 1);       // PCM
  EXPECT_EQ(u16(b, 22), 1);       // mono
  EXPECT_EQ(u32(b, 24), 48000u);
  EXPECT_EQ(u32(b, 28), 96000u);
  EXPECT_EQ(u16(b, 32), 2);
  EXPECT_EQ(u16(b, 34), 16);
  EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
  EXPECT_EQ(u32(b, 40), 144000u);

  // Sample i is virtual time i / 48 kHz: the tone starts at sample 24000; the
  // band-limited step's first ripples come a few samples early (were the
  // synthesiser's 16-sample latency left in, they would come 12 samples late).
  auto sample = [&](std::size_t i) { return static_cast<std::int16_t>(u16(b, 44 + 2 * i)); };
  std::size_t first_sound = 0;
  while (first_sound < 72000 && std::abs(sample(first_sound)) < 2) ++first_sound;
  EXPECT_NEAR(static_cast<double>(first_sound), 24000.0, 6.0);
  int loudest = 0;
  for (std::size_t i = 24000; i < 48000; ++i) loudest = std::max(loudest, std::abs(int{sample(i)}));
  EXPECT_GT(loudest, 3000);
  EXPECT_LT(loudest, 32000);
  EXPECT_EQ(files(), std::vector<std::string>{"run.wav"});  // no temporary left
}

TEST_F(SpeakerWav, UnwritablePathsGiveAnErrorNamingTheFileAndLeaveNothing) {
  speaker_timeline().append({0, timer_divisor(440)});
  fs::create_directories(dir_ / "occupied.wav");  // a directory where the file should go
  const std::string cases[] = {
      (dir_ / "missing" / "x.wav").string(),
      (dir_ / "occupied.wav").string(),
      "",
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    const std::string named = "cannot write the WAV file" + (path.empty() ? "" : " " + path) + ": ";
    std::string error;
    EXPECT_FALSE(write_wav(path, 100 * kMs, error));
    EXPECT_EQ(error.rfind(named, 0), 0u) << error;
    error.clear();
    EXPECT_FALSE(check_wav_path(path, error));
    EXPECT_EQ(error.rfind(named, 0), 0u) << error;
  }
  EXPECT_EQ(files(), std::vector<std::string>{"occupied.wav"});
  EXPECT_TRUE(fs::is_empty(dir_ / "occupied.wav"));
}

TEST_F(SpeakerWav, CheckingAWritablePathLeavesNoFile) {
  std::string error;
  EXPECT_TRUE(check_wav_path((dir_ / "later.wav").string(), error)) << error;
  EXPECT_TRUE(files().empty());
}

}  // namespace
}  // namespace pc::machine
