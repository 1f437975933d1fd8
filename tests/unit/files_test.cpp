// Reading the information file in text mode: carriage returns dropped, byte 26
// ends the file, binary bytes come through, and only a readable regular file opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include "platform/files.h"

namespace {

// Each test gets its own temporary folder, writes files there byte for byte with POSIX calls, and
// reads them back through pc::fopen, pc::fgetc and pc::fclose. Writing below the stream layer
// keeps carriage returns and byte 26 exactly as given, so any difference in the result comes from
// the reading side. The folder and its contents are removed after each test.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array, and it is copied to
    // dir_ only afterwards.
    char pattern[] = "/tmp/vantu_files_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string write_file(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    return path;
  }
  // Every byte fgetc gives until -1, and that the end stays the end.
  static std::string read_all(const std::string& path) {
    pc::TextFile* file = pc::fopen(path.c_str(), "r");
    EXPECT_NE(file, nullptr) << path;
    // A fatal ASSERT can't be used in a function that returns a value, so a failed open returns a
    // marker text that no case expects.
    if (file == nullptr) return "<not opened>";
    std::string got;
    // c stays an int so that byte 0xFF, read as 255, is not taken for the -1 that ends the loop.
    for (int c; (c = pc::fgetc(file)) != -1;) {
      EXPECT_GE(c, 0);
      EXPECT_LE(c, 255);
      got += static_cast<char>(c);
    }
    EXPECT_EQ(pc::fgetc(file), -1) << "a read after the end must stay at the end";
    EXPECT_EQ(pc::fclose(file), 0);
    return got;
  }
  std::string dir_;
};

TEST_F(FilesTest, TextModeReading) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  // Explicit lengths keep zero bytes in the strings. The literal is split after \x1a because the
  // "a" and "f" of "after" would otherwise be read as more hex digits; 6 + 1 + 5 gives the 12.
  const Case cases[] = {
      {"crlf", "one\r\ntwo\r\n", "one\ntwo\n"},
      {"lone_cr", "a\rb\r\r\nc", "ab\nc"},
      {"ctrl_z_ends", std::string("before\x1a" "after", 12), "before"},
      {"ctrl_z_first", std::string("\x1a" "x", 2), ""},
      {"empty", "", ""},
      {"binary", std::string("\x00\x01\x1b\x7f\x80\xfc\xff\t", 8), std::string("\x00\x01\x1b\x7f\x80\xfc\xff\t", 8)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_all(write_file(c.name, c.bytes)), c.expected) << c.name;
  }
}

TEST_F(FilesTest, LongFileReadsPastTheBuffer) {
  std::string bytes, expected;
  for (int n = 0; n < 20000; ++n) {
    const char c = static_cast<char>('a' + n % 26);
    bytes += c;
    expected += c;
    // This adds 207 carriage returns (n = 0, 97, ... 19982), so 20207 bytes on disk must read back
    // as 20000.
    if (n % 97 == 0) bytes += '\r';
  }
  EXPECT_EQ(read_all(write_file("long", bytes)), expected);
}

TEST_F(FilesTest, OnlyAReadableRegularFileOpens) {
  const std::string unreadable = write_file("secret", "x");
  // Removing the file later needs write permission on the folder, not on the file, so TearDown
  // still works.
  ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string readable = write_file("fine", "x");

  struct Case {
    std::string path;
    const char* mode;
    const char* why;
  };
  std::vector<Case> refused = {
      {dir_, "r", "a folder"},
      {dir_ + "/missing.txt", "r", "a missing file"},
      {fifo, "r", "a FIFO (must not wait for a writer)"},
      {"/dev/null", "r", "a device"},
      {readable, "w", "a mode other than r"},
      {"", "r", "an empty name"},
  };
  // root reads any file whatever its permission bits.
  if (::geteuid() != 0) refused.push_back({unreadable, "r", "no read permission"});
  for (const Case& c : refused) {
    pc::TextFile* file = pc::fopen(c.path.c_str(), c.mode);
    EXPECT_EQ(file, nullptr) << c.why;
    if (file != nullptr) pc::fclose(file);
  }
  EXPECT_EQ(pc::fopen(nullptr, "r"), nullptr);
  EXPECT_EQ(pc::fgetc(nullptr), -1);
  EXPECT_EQ(pc::fclose(nullptr), -1);
}

}  // namespace
