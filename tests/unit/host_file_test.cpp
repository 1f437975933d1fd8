// The system's file calls (files/host_file.h) and the output files built on them, as both
// systems must give them: the bytes exactly as written (no CR before a line feed on
// Windows), a new-only open refused over an existing name, names in any script reaching
// the file they name, one file seen as one through two spellings of its name, and a
// finished output replacing the file that was there. Built natively and for Windows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/host_file.h"
#include "files/output_path.h"

namespace pc::machine {
namespace {

namespace fs = std::filesystem;

class HostFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vantu_host_file_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    ASSERT_TRUE(fs::create_directories(folder_));
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string name(const std::string& file) const { return name_of(folder_) + "/" + file; }
  static std::string read(const std::string& path) {
    std::ifstream in(fs_path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path folder_;
};

// Line ends and every byte value pass as they are, in both directions.
TEST_F(HostFile, BytesPassAsTheyAre) {
  std::string bytes = "one\ntwo\r\nthree\x1a\n";
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  const std::string path = name("bytes.bin");
  const int out = open_file(path, OpenFor::creating);
  ASSERT_GE(out, 0) << std::strerror(errno);
  ASSERT_EQ(::write(out, bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
  ASSERT_EQ(::close(out), 0);
  EXPECT_EQ(fs::file_size(fs_path(path)), bytes.size());
  const int in = open_file(path, OpenFor::reading);
  ASSERT_GE(in, 0);
  std::string back(bytes.size() + 16, '\0');
  const long n = ::read(in, back.data(), back.size());
  ::close(in);
  ASSERT_EQ(n, static_cast<long>(bytes.size()));
  back.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(back, bytes);
}

TEST_F(HostFile, TheWaysOfOpeningForWriting) {
  const std::string path = name("ways.txt");
  int fd = open_file(path, OpenFor::creating_new);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "longer text", 11), 11);
  ::close(fd);
  EXPECT_EQ(open_file(path, OpenFor::creating_new), -1) << "a new-only open over an existing name";
  EXPECT_EQ(errno, EEXIST);
  fd = open_file(path, OpenFor::rewriting);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "ab", 2), 2);
  ::close(fd);
  EXPECT_EQ(read(path), "ab") << "rewriting empties the file first";
  EXPECT_EQ(open_file(name("missing.txt"), OpenFor::rewriting), -1) << "rewriting makes no file";
  EXPECT_EQ(write_access(path, false), 0);
  EXPECT_EQ(write_access(name_of(folder_), true), 0);
  EXPECT_NE(write_access(name("no/such/folder"), true), 0);
}

// Names in other scripts name the file on the disk, and come back as they went.
TEST_F(HostFile, NamesInAnyScriptReachTheirFile) {
  const char* const kNames[] = {"plain.txt", "n\xc3\xa4me.txt", "\xce\xbb\xce\xbf\xce\xb3.txt", "\xe6\xb8\xac.txt",
                                "emoji-\xf0\x9f\x9a\x80.txt"};
  for (const char* file : kNames) {
    SCOPED_TRACE(file);
    const std::string path = name(file);
    EXPECT_EQ(name_of(fs_path(path)), path);
    std::string error;
    ASSERT_TRUE(write_file_whole(path, file, "test file", error)) << error;
    EXPECT_TRUE(fs::exists(folder_ / fs::path(std::u8string(reinterpret_cast<const char8_t*>(file)))));
    EXPECT_EQ(read(path), file);
  }
}

// One file through two spellings of its name is one output; two files are two.
TEST_F(HostFile, OneFileThroughTwoSpellingsIsOneOutput) {
  std::string error;
  ASSERT_TRUE(write_file_whole(name("a.txt"), "a", "test file", error)) << error;
  ASSERT_TRUE(write_file_whole(name("b.txt"), "b", "test file", error)) << error;
  EXPECT_TRUE(same_output(name("a.txt"), name_of(folder_ / "." / "a.txt")));
  EXPECT_FALSE(same_output(name("a.txt"), name("b.txt")));
  // Not written yet: the same name in the same folder, however it is spelt.
  ASSERT_TRUE(fs::create_directories(folder_ / "x"));
  EXPECT_TRUE(same_output(name("new.txt"), name_of(folder_ / "x" / ".." / "new.txt")));
  EXPECT_FALSE(same_output(name("new.txt"), name("other.txt")));
}

// A second run over the same output replaces it, and leaves nothing beside it.
TEST_F(HostFile, AFinishedOutputReplacesTheFileThatWasThere) {
  const std::string path = name("out.txt");
  std::string error;
  ASSERT_TRUE(write_file_whole(path, "the first run's, longer", "test file", error)) << error;
  ASSERT_TRUE(write_file_whole(path, "second", "test file", error)) << error;
  EXPECT_EQ(read(path), "second");
  int files = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(folder_)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace pc::machine
