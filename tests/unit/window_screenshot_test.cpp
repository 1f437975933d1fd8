// The screenshot key: Print Screen never reaches the game and saves once a press; the
// pictures folder the desktop names (or ~/Pictures), a name that never overwrites an
// earlier picture, and the PNG with its notice.
#include <gtest/gtest.h>

#if __has_include(<SDL.h>)
#include "sdl/key_translate.h"
#include "sdl/screenshot_key.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "files/user_folders.h"
#include "graphics/screen.h"

namespace pc::machine {
namespace {

// Exercises the screenshot feature from key event to file on disk. The key test feeds SDL events
// straight to a translator and needs no fixture. The fixture gives the other tests a temporary
// home folder, removed afterwards, in which they plant a user-dirs.dirs file or earlier pictures.
// Folder lookup and naming are called directly with that home. The saving tests instead point HOME
// at it, since save_screenshot takes no arguments, and judge the outcome from captured stderr.
class ScreenshotKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this must be a writable array and is copied
    // to home_ only after the call.
    char pattern[] = "/tmp/vantu_shotkey_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    home_ = pattern;
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + home_ + "'").c_str()), 0); }
  // Writes a file below the temporary home, making its parent folders first and replacing earlier
  // content. The path goes through the shell in single quotes, so rel may hold spaces, semicolons
  // or control bytes but no single quote.
  void put(const std::string& rel, const std::string& text) {
    const std::string path = home_ + "/" + rel;
    ASSERT_EQ(std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str()), 0);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // code under test reads it.
    std::ofstream(path) << text;
  }
  std::string home_;
};

TEST(ScreenshotKey, PrintScreenSavesOnceAPressAndGivesTheGameNothing) {
  struct Case {
    const char* what;
    Uint16 mod;
    Uint8 repeat;
    bool saves;
  };
  const Case cases[] = {
      {"a press", KMOD_NONE, 0, true},
      {"with Alt", KMOD_LALT, 0, true},
      {"with Shift", KMOD_LSHIFT, 0, true},
      {"held down: the repeats", KMOD_NONE, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh translator for each case, so no key state carries over from the one before.
    KeyTranslator t;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.repeat = c.repeat;
    e.key.keysym.sym = SDLK_PRINTSCREEN;
    e.key.keysym.scancode = SDL_SCANCODE_PRINTSCREEN;
    e.key.keysym.mod = c.mod;
    const KeyResult r = t.translate(e);
    EXPECT_EQ(r.screenshot, c.saves);
    EXPECT_TRUE(r.keys.empty());
    EXPECT_FALSE(r.toggle_fullscreen);
    // The same event goes back to the same translator as a release, with the modifier and repeat
    // count left as they were.
    e.type = SDL_KEYUP;
    e.key.type = SDL_KEYUP;
    EXPECT_FALSE(t.translate(e).screenshot) << "the release saves nothing";
  }
  // Other keys never ask for a picture.
  KeyTranslator t;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  EXPECT_FALSE(t.translate(e).screenshot);
}

TEST_F(ScreenshotKeyTest, PicturesFolderFromUserDirs) {
  struct Case {
    const char* what;
    const char* user_dirs;  // nullptr: no file
    const char* expected;   // under home when it starts with '~'
  };
  // The second case puts another key first, so the lookup must match the key and not take the
  // first line. $HOMEX begins like $HOME but is a different variable, and a bare relative path is
  // refused too; both fall back to ~/Pictures.
  const Case cases[] = {
      {"no file", nullptr, "~/Pictures"},
      {"under home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "~/Bilder"},
      {"absolute, trailing slash", "XDG_PICTURES_DIR=\"/srv/pics/\"\n", "/srv/pics"},
      {"commented out", "# XDG_PICTURES_DIR=\"$HOME/Old\"\n", "~/Pictures"},
      {"not one of the two forms", "XDG_PICTURES_DIR=\"$HOMEX/pics\"\nXDG_PICTURES_DIR=\"pics\"\n", "~/Pictures"},
      {"no closing quote", "XDG_PICTURES_DIR=\"$HOME/pics\n", "~/Pictures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink((home_ + "/.config/user-dirs.dirs").c_str());
    if (c.user_dirs != nullptr) put(".config/user-dirs.dirs", c.user_dirs);
    // Skips the '~' and puts the home in its place: "~/Bilder" becomes home_ + "/Bilder", while
    // "/srv/pics" is compared as it stands.
    const std::string expected = c.expected[0] == '~' ? home_ + (c.expected + 1) : c.expected;
    EXPECT_EQ(pictures_folder(home_, ""), expected);
  }
}

TEST_F(ScreenshotKeyTest, ConfigHomeIsHonouredWhenAbsolute) {
  // The two files name different folders, so the result tells which of them was read.
  put("elsewhere/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Shots\"\n");
  put(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Default\"\n");
  EXPECT_EQ(pictures_folder(home_, home_ + "/elsewhere"), home_ + "/Shots");
  EXPECT_EQ(pictures_folder(home_, "elsewhere"), home_ + "/Default") << "a relative config home is ignored";
}

TEST_F(ScreenshotKeyTest, NamesNeverReuseAnEarlierPicture) {
  const std::string stamp = "20261222-010203";
  EXPECT_EQ(free_screenshot_name(home_, stamp), home_ + "/vantu6-" + stamp + ".png");
  // One byte that is no PNG is enough to occupy the name: a file's presence counts, not its
  // content. The suffixes then start at -2.
  put("vantu6-" + stamp + ".png", "x");
  EXPECT_EQ(free_screenshot_name(home_, stamp), home_ + "/vantu6-" + stamp + "-2.png");
  put("vantu6-" + stamp + "-2.png", "x");
  EXPECT_EQ(free_screenshot_name(home_, stamp), home_ + "/vantu6-" + stamp + "-3.png");
}

TEST_F(ScreenshotKeyTest, SavesIntoAFolderItCreatesAndSaysWhere) {
  // Neither deep nor Pictures exists yet, so the save has to create both levels.
  put(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/deep/Pictures\"\n");
  const char* old_home = std::getenv("HOME");
  // Copied because setenv may invalidate the pointer getenv returned.
  const std::string saved_home = old_home != nullptr ? old_home : "";
  ::setenv("HOME", home_.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  screen().pixels.fill(0);
  screen().set(3, 4, 12);

  ::testing::internal::CaptureStderr();
  save_screenshot();
  save_screenshot();
  const std::string said = ::testing::internal::GetCapturedStderr();
  // Restored before the first ASSERT, which would leave the function early with HOME still
  // pointing at the temporary folder.
  if (old_home != nullptr) ::setenv("HOME", saved_home.c_str(), 1);

  const std::string folder = home_ + "/deep/Pictures";
  // Stops before the time stamp, which the test cannot know, so the same text matches both notices
  // whatever stamp or suffix follows.
  const std::string notice = "vantu6: screenshot saved to " + folder + "/vantu6-";
  const std::size_t first = said.find(notice);
  ASSERT_NE(first, std::string::npos) << said;
  EXPECT_NE(said.find(notice, first + 1), std::string::npos) << "two presses, two pictures: " << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << "one line a picture";
  // The named file is a PNG.
  const std::size_t start = said.find(folder);
  // Takes the text from the folder up to the line's end, which works only while the path is the
  // last thing in the notice.
  const std::string path = said.substr(start, said.find('\n') - start);
  std::ifstream png(path, std::ios::binary);
  // Zeroed, so a file that cannot be opened or is too short fails the signature comparison below.
  char magic[8] = {};
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << path;
}

// The pictures folder's name comes from a file of the desktop's: every message that
// shows it is escaped and cut, so that the file cannot send commands to the terminal
// (retitle it, clear it, write the clipboard); a plain file in the folder's place is said
// to be no folder.
TEST_F(ScreenshotKeyTest, MessagesShowThePicturesFolderEscaped) {
  const char* old_home = std::getenv("HOME");
  const std::string saved_home = old_home != nullptr ? old_home : "";
  ::setenv("HOME", home_.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  std::string deep;
  // Fifty times five bytes plus "last" makes 254. With the 25 bytes of the home and a slash the
  // path has 280, so the message should show the first 200 and then "... (280 bytes)".
  for (int n = 0; n < 50; ++n) deep += "pics/";
  deep += "last";
  struct Case {
    const char* what;
    std::string folder;  // under home
    bool plain_file;     // a plain file has the folder's name
    std::string said;    // expected in the message, home_ standing for ~
  };
  const Case cases[] = {
      {"a terminal title", "\x1b]0;owned\x07", true, "~/\\x1b]0;owned\\x07: it is a file, not a folder"},
      {"the clipboard", "\x1b]52;c;aGk=\x07", true, "~/\\x1b]52;c;aGk=\\x07: it is a file, not a folder"},
      {"a cleared screen, saved", "\x1b[2J", false, "screenshot saved to ~/\\x1b[2J/vantu6-"},
      {"a long name", deep, true,
       (home_ + "/" + deep).substr(0, 200) + "... (" + std::to_string(home_.size() + 1 + deep.size()) +
           " bytes): it is a file, not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink((home_ + "/.config/user-dirs.dirs").c_str());
    put(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/" + c.folder + "\"\n");
    // A file in the folder's place makes creating the folder fail. The case without one really
    // creates a folder with the raw escape byte in its name, and only the message is escaped.
    if (c.plain_file) put(c.folder, "not a folder");
    ::testing::internal::CaptureStderr();
    save_screenshot();
    const std::string said = ::testing::internal::GetCapturedStderr();
    std::string want = c.said;
    // Replaces only the '~' and keeps the slash. The long-name case already holds home_ and has no
    // "~/", so it stays unchanged.
    if (want.find("~/") != std::string::npos) want.replace(want.find("~/"), 1, home_);
    EXPECT_NE(said.find(want), std::string::npos) << said;
    for (char ch : said)
      EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f)) << "a raw byte reached the terminal: " << said;
    // That is the system's own wording for the failed folder creation; the message should give the
    // clearer reason instead.
    EXPECT_EQ(said.find("File exists"), std::string::npos) << said;
  }
  if (old_home != nullptr) ::setenv("HOME", saved_home.c_str(), 1);
}

}  // namespace
}  // namespace pc::machine
#endif
