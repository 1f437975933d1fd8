// Output files: every writer (recording, snapshot, WAV, trace) writes what a name stands
// for and never replaces it: a regular file or a new name whole, a link's target, a FIFO
// or a device in place; a folder or a missing folder is refused and nothing is left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "files/output_path.h"
#include "graphics/snapshot.h"
#include "platform/graphics.h"
#include "screen_picture.h"
#include "speaker/timeline.h"
#include "speaker/wav.h"
#include "trace/trace_writer.h"

namespace pc::machine {
namespace {

namespace fs = std::filesystem;

struct Writer {
  const char* name;
  std::function<bool(const std::string& path, std::string& error)> write;
  std::string signature;  // the first bytes of what it writes
};

std::vector<Writer> writers() {
  return {
      {"recording", [](const std::string& p, std::string& e) { return write_file_whole(p, "seed 1\n0 x\n", "recording", e); },
       "seed 1\n"},
      {"snapshot", [](const std::string& p, std::string& e) { return write_png(p, e); }, "\x89PNG"},
      {"WAV file", [](const std::string& p, std::string& e) { return write_wav(p, 20'000'000, e); }, "RIFF"},
      {"trace", [](const std::string& p, std::string& e) {
         if (!trace_open(p, TraceSettings{}, e)) return false;
         trace_write_line("{\"t\":0.000,\"ev\":\"phase\"}");
         trace_close();
         return true;
       },
       "{\"t\":0.000"},
  };
}

std::string read_all(const fs::path& p) {
  std::string s;
  const int fd = ::open(p.c_str(), O_RDONLY);
  if (fd < 0) return s;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return s;
}

// Reads a FIFO until its writer closes it (or 10 s pass), without blocking the test when
// no writer ever comes.
std::string drain_fifo(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  std::string got;
  if (fd < 0) return got;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool writer_seen = false;
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 50);
    char buf[65536];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      got.append(buf, static_cast<std::size_t>(n));
      writer_seen = true;
    } else if (n == 0 && writer_seen) {
      break;
    }
  }
  ::close(fd);
  return got;
}

class OutputPath : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(harness::fresh_graphics(), grOk);  // a fresh machine: no tones yet
    dir_ = fs::path(testing::TempDir()) / ("output_path_" + std::to_string(::getpid()));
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
};

TEST_F(OutputPath, ARegularFileOrANewNameIsWrittenWholeAndALinkIsFollowed) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path fresh = dir_ / "fresh";
    const fs::path old = dir_ / "old";
    const fs::path real = dir_ / "real";
    const fs::path link = dir_ / "link";
    const fs::path dangling = dir_ / "dangling";
    {
      std::FILE* f = std::fopen(old.c_str(), "w");
      std::fputs("an older file, longer than what replaces it ..................................", f);
      std::fclose(f);
      ::chmod(old.c_str(), 0640);
    }
    std::fclose(std::fopen(real.c_str(), "w"));
    fs::create_symlink("real", link);
    fs::create_symlink("later", dangling);  // a relative link to a name not there yet

    std::string error;
    for (const fs::path& p : {fresh, old, link, dangling}) {
      EXPECT_TRUE(output_path_ok(p.string(), w.name, error)) << error;
      EXPECT_TRUE(w.write(p.string(), error)) << p << ": " << error;
    }
    EXPECT_EQ(read_all(fresh).rfind(w.signature, 0), 0u);
    EXPECT_EQ(read_all(old).rfind(w.signature, 0), 0u);
    EXPECT_EQ(fs::status(old).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(fs::is_symlink(link)) << "the link itself must stay";
    EXPECT_EQ(read_all(real).rfind(w.signature, 0), 0u);
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(read_all(dir_ / "later").rfind(w.signature, 0), 0u);
    // No temporary left beside them.
    EXPECT_EQ(files(), (std::vector<std::string>{"dangling", "fresh", "later", "link", "old", "real"}));
  }
}

TEST_F(OutputPath, AFifoIsWrittenInPlaceAndTheCheckDoesNotWaitForAReader) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    const fs::path fifo = dir_ / "fifo";
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::string error;
    // No reader yet: the check must answer at once.
    EXPECT_TRUE(output_path_ok(fifo.string(), w.name, error)) << error;
    EXPECT_TRUE(check_wav_path(fifo.string(), error)) << error;
    auto reader = std::async(std::launch::async, drain_fifo, fifo.string());
    EXPECT_TRUE(w.write(fifo.string(), error)) << error;
    const std::string got = reader.get();
    EXPECT_EQ(got.rfind(w.signature, 0), 0u) << got.size() << " bytes";
    EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO was replaced";
    EXPECT_EQ(files(), std::vector<std::string>{"fifo"});
  }
}

TEST_F(OutputPath, ADeviceIsWrittenInPlace) {
  // A null device of our own (char 1,3); only root may make one.
  const fs::path null_device = dir_ / "null";
  if (::mknod(null_device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "mknod needs root";
  const int probe = ::open(null_device.c_str(), O_WRONLY);
  if (probe < 0) GTEST_SKIP() << "the temporary folder does not allow devices";
  ::close(probe);
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    std::string error;
    EXPECT_TRUE(output_path_ok(null_device.string(), w.name, error)) << error;
    EXPECT_TRUE(w.write(null_device.string(), error)) << error;
    EXPECT_TRUE(fs::is_character_file(null_device)) << "the device was replaced";
    EXPECT_EQ(files(), std::vector<std::string>{"null"});
  }
}

TEST_F(OutputPath, AFolderOrAMissingFolderIsRefusedAndNothingIsLeft) {
  fs::create_directories(dir_ / "folder");
  fs::create_symlink("folder", dir_ / "link_to_folder");
  const fs::path refused[] = {dir_ / "folder", dir_ / "link_to_folder", dir_ / "missing" / "x", dir_ / "folder" / ""};
  for (const Writer& w : writers()) {
    for (const fs::path& p : refused) {
      SCOPED_TRACE(std::string(w.name) + " " + p.string());
      std::string error;
      EXPECT_FALSE(output_path_ok(p.string(), w.name, error));
      EXPECT_NE(error.find(p.string()), std::string::npos) << error;
      error.clear();
      EXPECT_FALSE(w.write(p.string(), error));
      EXPECT_FALSE(error.empty());
    }
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"folder", "link_to_folder"}));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

// In a child become the user nobody: every writer writes shared, no check lets private
// or fresh through; exits with 0, else with 1 and what went wrong on stderr.
void write_as_another_user(const fs::path& shared, const fs::path& private_, const fs::path& fresh) {
  if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(3);
  std::string failures;
  std::string error;
  for (const Writer& w : writers()) {
    const std::string name = w.name;
    if (!output_path_ok(shared.string(), w.name, error)) failures += name + ": " + error + "\n";
    if (!w.write(shared.string(), error)) failures += name + " writing: " + error + "\n";
    if (read_all(shared).rfind(w.signature, 0) != 0) failures += name + ": not written\n";
    error.clear();
    if (output_path_ok(private_.string(), w.name, error) || error.find("Permission denied") == std::string::npos)
      failures += name + ": the private file was not refused: " + error + "\n";
    if (output_path_ok(fresh.string(), w.name, error)) failures += name + ": a new name was let through\n";
  }
  std::fputs(failures.c_str(), stderr);
  _exit(failures.empty() ? 0 : 1);
}

// For a user other than root, the file's own permission decides where it exists, not
// its folder's: a file anyone may write, in a folder only root may write, is written (in
// place, since no temporary can be made beside it); a file only root may write is refused.
TEST_F(OutputPath, TheFileItselfDecidesForAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to become another user";
  const fs::path shared = dir_ / "shared";    // rw-rw-rw-
  const fs::path private_ = dir_ / "private";  // rw-r--r--
  std::fclose(std::fopen(shared.c_str(), "w"));
  std::fclose(std::fopen(private_.c_str(), "w"));
  ::chmod(shared.c_str(), 0666);
  ::chmod(private_.c_str(), 0644);
  ::chmod(dir_.c_str(), 0755);  // only root may make names in it
  const fs::path fresh = dir_ / "fresh";
  EXPECT_EXIT(write_as_another_user(shared, private_, fresh), testing::ExitedWithCode(0), "");
  EXPECT_EQ(files(), (std::vector<std::string>{"private", "shared"}));
  EXPECT_EQ(fs::status(shared).permissions() & fs::perms::all, static_cast<fs::perms>(0666));
}

TEST_F(OutputPath, TwoNamesOfOneFileAreTheSameOutput) {
  std::fclose(std::fopen((dir_ / "a").c_str(), "w"));
  fs::create_symlink("a", dir_ / "link_a");
  fs::create_directories(dir_ / "sub");
  const std::string d = dir_.string();
  struct Case {
    std::string first, second;
    bool same;
  };
  const Case cases[] = {
      {d + "/a", d + "/a", true},
      {d + "/a", d + "/link_a", true},
      {d + "/a", d + "/sub/../a", true},
      {d + "/new", d + "/sub/../new", true},  // a name not there yet
      {d + "/new", d + "/./new", true},
      {d + "/a", d + "/new", false},
      {d + "/new", d + "/sub/new", false},
  };
  for (const Case& c : cases) EXPECT_EQ(same_output(c.first, c.second), c.same) << c.first << " " << c.second;
  const fs::path null_device = dir_ / "null";
  if (::mknod(null_device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    EXPECT_FALSE(same_output(null_device.string(), null_device.string())) << "a device is shared without harm";
  }
}

}  // namespace
}  // namespace pc::machine
