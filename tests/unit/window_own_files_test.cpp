// The files the program names itself. Its readers (the settings file, the window's kept
// place, the desktop's user-dirs.dirs) take only a regular file of a sane size: a FIFO,
// a device, a link to one, a folder or a huge file there is passed over at once with a
// word on what was wrong, never waited on or read without end. Its writer (the kept
// place) replaces a regular file in its own folder and never writes through a link, a
// FIFO or a device at the name.
#include <gtest/gtest.h>

// The window backend is built only with SDL (the sanitizer build has none).
#if __has_include(<SDL.h>)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "files/user_folders.h"
#include "run/command_line.h"
#include "sdl/window_place.h"

namespace pc::machine {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class OwnFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A reader that waits on a FIFO would hang the test: the alarm ends it instead.
    ::alarm(60);
    char pattern[] = "/tmp/vantu_own_files_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ::setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
  }
  void TearDown() override {
    ::alarm(0);
    ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
  void make_folder_of(const std::string& path) {
    ASSERT_EQ(std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str()), 0);
  }
  // Puts a thing of the kind at path ("fifo", "zero device", "link to a zero device",
  // "folder", "huge file", "link to nothing").
  void make(const std::string& kind, const std::string& path) {
    make_folder_of(path);
    ::unlink(path.c_str());
    const std::string zero = dir_ + "/zero";
    if (kind.find("zero device") != std::string::npos && ::access(zero.c_str(), F_OK) != 0) {
      ASSERT_EQ(::mknod(zero.c_str(), S_IFCHR | 0666, makedev(1, 5)), 0) << "mknod: " << std::strerror(errno);
    }
    int made = 0;
    if (kind == "fifo") made = ::mkfifo(path.c_str(), 0644);
    if (kind == "zero device") made = ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5));
    if (kind == "link to a zero device") made = ::symlink(zero.c_str(), path.c_str());
    if (kind == "folder") made = ::mkdir(path.c_str(), 0755);
    if (kind == "link to nothing") made = ::symlink((dir_ + "/no-such-file").c_str(), path.c_str());
    ASSERT_EQ(made, 0) << kind << ": " << std::strerror(errno);
    if (kind == "huge file") {
      // Sparse: 17 MB that cost no disk, past every bound (the key script's is 16 MB).
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, 17 * 1024 * 1024), 0);
      ::close(fd);
    }
  }
  std::string dir_;
};

struct Reader {
  const char* what;
  std::string file;  // under the test's folder
  // Reads it; true when the run goes on as without the file, with problem saying why.
  std::function<bool(const std::string& dir, const std::string& path, std::string& problem)> read;
};

TEST_F(OwnFilesTest, TheReadersTakeOnlyARegularFileOfASaneSize) {
  const Reader readers[] = {
      {"the settings file given", "given.ini",
       [](const std::string&, const std::string& path, std::string& problem) {
         const char* argv[] = {"vantu6", "--config", path.c_str()};
         Options o;
         // A usage error naming the file.
         return parse_command_line(3, argv, o, problem) == CommandLine::usage_error &&
                problem.find("cannot read the settings file " + path + ": ") == 0;
       }},
      {"the default settings file", "config/vantu6/vantu6.ini",
       [](const std::string&, const std::string& path, std::string& problem) {
         const char* argv[] = {"vantu6"};
         Options o;
         return parse_command_line(1, argv, o, problem) == CommandLine::usage_error &&
                problem.find("cannot read the settings file " + path + ": ") == 0;
       }},
      {"the window's kept place", "state/vantu6/window",
       [](const std::string&, const std::string& path, std::string& problem) {
         return !read_window_place(path, &problem).has_value();
       }},
      {"the desktop's user-dirs.dirs", "config/user-dirs.dirs",
       [](const std::string& dir, const std::string& path, std::string& problem) {
         // The pictures folder falls back to the home's, and the file is named.
         return pictures_folder(dir, dir + "/config", &problem) == dir + "/Pictures" &&
                problem.find(path) != std::string::npos;
       }},
  };
  struct Kind {
    const char* kind;
    const char* why;  // what the problem says
  };
  const Kind kinds[] = {
      {"fifo", "it is a FIFO, not a regular file"},
      {"zero device", "it is a device, not a regular file"},
      {"link to a zero device", "it is a device, not a regular file"},
      {"folder", "it is a folder"},
      {"huge file", "larger than"},
      {"link to nothing", "a link to nothing"},
  };
  for (const Reader& r : readers) {
    for (const Kind& k : kinds) {
      SCOPED_TRACE(std::string(r.what) + " as a " + k.kind);
      const std::string path = dir_ + "/" + r.file;
      make(k.kind, path);
      std::string problem;
      EXPECT_TRUE(r.read(dir_, path, problem)) << problem;
      EXPECT_NE(problem.find(k.why), std::string::npos) << problem;
      ::rmdir(path.c_str());
      ::unlink(path.c_str());
    }
  }
}

TEST_F(OwnFilesTest, AFileThatIsNotThereIsNoProblemAndALinkToARegularFileIsRead) {
  const std::string place = dir_ + "/state/vantu6/window";
  std::string problem;
  EXPECT_FALSE(read_window_place(place, &problem).has_value());
  EXPECT_EQ(problem, "");
  EXPECT_EQ(pictures_folder(dir_, dir_ + "/config", &problem), dir_ + "/Pictures");
  EXPECT_EQ(problem, "");
  // Kept elsewhere and linked in (a player's own collection of settings): read as it is.
  make_folder_of(place);
  std::ofstream(dir_ + "/kept") << "x = 1\ny = 2\nwidth = 700\nheight = 500\n";
  ASSERT_EQ(::symlink((dir_ + "/kept").c_str(), place.c_str()), 0);
  const auto p = read_window_place(place, &problem);
  ASSERT_TRUE(p.has_value()) << problem;
  EXPECT_EQ(*p, (WindowPlace{1, 2, 700, 500, false}));
  make_folder_of(dir_ + "/config/user-dirs.dirs");
  std::ofstream(dir_ + "/dirs") << "XDG_PICTURES_DIR=\"$HOME/Shots\"\n";
  ASSERT_EQ(::symlink((dir_ + "/dirs").c_str(), (dir_ + "/config/user-dirs.dirs").c_str()), 0);
  EXPECT_EQ(pictures_folder(dir_, dir_ + "/config", &problem), dir_ + "/Shots");
}

TEST_F(OwnFilesTest, TheKeptPlaceIsNeverWrittenThroughWhatItsNameStandsFor) {
  const std::string place = dir_ + "/state/vantu6/window";
  const std::string victim = dir_ + "/victim.txt";
  const std::string elsewhere = dir_ + "/elsewhere";
  const WindowPlace p{10, 20, 800, 600, false};
  struct Case {
    const char* kind;
    const char* why;
  };
  const Case cases[] = {
      {"link to a file", "symbolic link"}, {"link to a missing name", "symbolic link"},
      {"fifo", "not a regular file"},      {"zero device", "not a regular file"},
      {"folder", "it is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::ofstream(victim) << "the player's own file\n";
    ::unlink(elsewhere.c_str());
    const std::string kind = c.kind;
    if (kind == "link to a file") {
      make_folder_of(place);
      ::unlink(place.c_str());
      ASSERT_EQ(::symlink(victim.c_str(), place.c_str()), 0);
    } else if (kind == "link to a missing name") {
      make_folder_of(place);
      ::unlink(place.c_str());
      ASSERT_EQ(::symlink(elsewhere.c_str(), place.c_str()), 0);
    } else {
      make(kind, place);
    }
    struct stat before {};
    ASSERT_EQ(::lstat(place.c_str(), &before), 0);
    std::string error;
    EXPECT_FALSE(write_window_place(place, p, error));
    EXPECT_NE(error.find("cannot write the window's place " + place + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    // Left as it was, and nothing written where it leads.
    struct stat after {};
    ASSERT_EQ(::lstat(place.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ((after.st_mode & S_IFMT), (before.st_mode & S_IFMT));
    EXPECT_EQ(slurp(victim), "the player's own file\n");
    EXPECT_NE(::access(elsewhere.c_str(), F_OK), 0) << "a file was made where the link leads";
    ::rmdir(place.c_str());
    ::unlink(place.c_str());
  }
  // A regular file is replaced whole by a new one in its folder, no temporary left.
  make_folder_of(place);
  std::ofstream(place) << "x = 1\n";
  struct stat before {};
  ASSERT_EQ(::stat(place.c_str(), &before), 0);
  std::string error;
  ASSERT_TRUE(write_window_place(place, p, error)) << error;
  struct stat after {};
  ASSERT_EQ(::stat(place.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "written in place, not replaced";
  const auto back = read_window_place(place);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, p);
  EXPECT_EQ(std::system(("test $(ls -A '" + dir_ + "/state/vantu6' | wc -l) = 1").c_str()), 0)
      << "a temporary was left";
}

}  // namespace
}  // namespace pc::machine
#endif
