// Where the information file is found: the current folder first, as the game expects,
// then the installed data folder, but only for a bare name that is absent here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "files/data_dir.h"
#include "machine/machine.h"
#include "platform/files.h"

namespace {

class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vantu_datadir_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    ASSERT_EQ(::mkdir((root_ + "/here").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root_ + "/installed").c_str(), 0755), 0);
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    old_cwd_ = cwd;
    ASSERT_EQ(::chdir((root_ + "/here").c_str()), 0);
    pc::machine::data_dir() = root_ + "/installed";
  }
  void TearDown() override {
    ASSERT_EQ(::chdir(old_cwd_.c_str()), 0);
    ASSERT_EQ(std::system(("rm -rf '" + root_ + "'").c_str()), 0);
  }
  void put(const std::string& rel, const std::string& text) {
    std::ofstream(root_ + "/" + rel, std::ios::binary) << text;
  }
  // What fopen of name reads, or "<none>" when it gives no file.
  static std::string read(const char* name) {
    pc::TextFile* f = pc::fopen(name, "r");
    if (f == nullptr) return "<none>";
    std::string got;
    for (int c; (c = pc::fgetc(f)) != -1;) got += static_cast<char>(c);
    pc::fclose(f);
    return got;
  }
  // The test's own machine: its data folder goes with it.
  pc::machine::ScopedMachine machine_;
  std::string root_, old_cwd_;
};

TEST_F(DataDirTest, CurrentFolderFirstThenTheInstalledCopy) {
  put("installed/aboutond.txt", "installed copy\r\n");
  EXPECT_EQ(read("aboutond.txt"), "installed copy\n") << "absent here: the installed copy, read in text mode";
  put("here/aboutond.txt", "own copy");
  EXPECT_EQ(read("aboutond.txt"), "own copy") << "present here: the current folder wins";
}

TEST_F(DataDirTest, NoFallbackUnlessTheBareNameIsAbsent) {
  put("installed/aboutond.txt", "installed copy");
  ASSERT_EQ(::mkdir((root_ + "/installed/sub").c_str(), 0755), 0);
  put("installed/sub/aboutond.txt", "installed sub copy");

  // Present here but not a readable regular file: refused, not passed over.
  ASSERT_EQ(::mkdir((root_ + "/here/aboutond.txt").c_str(), 0755), 0);
  EXPECT_EQ(read("aboutond.txt"), "<none>");
  EXPECT_EQ(read("./aboutond.txt"), "<none>");

  // A name with a folder in it means exactly that path.
  EXPECT_EQ(read("sub/aboutond.txt"), "<none>");
  EXPECT_EQ(read(""), "<none>");
  EXPECT_EQ(read("missing.txt"), "<none>");

  // Only mode "r" opens, wherever the file is.
  EXPECT_EQ(pc::fopen("sub/aboutond.txt", "rb"), nullptr);
}

TEST_F(DataDirTest, NoDataFolderMeansTheCurrentFolderOnly) {
  put("installed/aboutond.txt", "installed copy");
  pc::machine::data_dir().clear();
  EXPECT_EQ(read("aboutond.txt"), "<none>");
}

}  // namespace
