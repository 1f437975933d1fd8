// The window's place between runs: the file read back as written, and a damaged or
// foreign file ignored rather than obeyed.
#include <gtest/gtest.h>

// The window backend is built only with SDL (the sanitizer build has none).
#if __has_include(<SDL.h>)
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "sdl/window_place.h"

namespace pc::machine {
namespace {

class WindowPlaceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vantu_place_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  void put(const std::string& text) { std::ofstream(dir_ + "/window") << text; }
  std::string dir_;
};

TEST_F(WindowPlaceFile, ReadsBackWhatItWrote) {
  const WindowPlace place{-20, 35, 1280, 960, true};
  std::string error;
  // The folders below the state home are made as needed.
  const std::string file = dir_ + "/state/vantu6/window";
  ASSERT_TRUE(write_window_place(file, place, error)) << error;
  const auto back = read_window_place(file);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, place);
  EXPECT_FALSE(read_window_place(dir_ + "/none").has_value());
}

TEST_F(WindowPlaceFile, ADamagedFileIsIgnored) {
  const char* files[] = {
      "",
      "x = 1\ny = 2\nwidth = 640\n",                            // no height
      "x = 1\ny = 2\nwidth = 640\nheight = lots\n",             // not a number
      "x = 1\ny = 2\nwidth = 99999999999\nheight = 480\n",      // no window is that wide
      "x = 1\ny = 2\nwidth = 0\nheight = 480\n",                // nor that narrow
      "\x89PNG\r\n\x1a\n",                                      // another file altogether
  };
  for (const char* f : files) {
    put(f);
    EXPECT_FALSE(read_window_place(dir_ + "/window").has_value()) << f;
  }
  put("# a comment\nx = 5\ny = 6\nwidth = 700\nheight = 500\nfullscreen = false\nunknown = 1\n");
  const auto p = read_window_place(dir_ + "/window");
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(*p, (WindowPlace{5, 6, 700, 500, false}));
}

}  // namespace
}  // namespace pc::machine
#endif
