// What the next run keeps of the window: the player's changes (a resize, Alt+Enter) over
// the kept state, and never a size or a full screen that this run's options gave.
#include <gtest/gtest.h>

// The window backend is built only with SDL (the sanitizer build has none).
#if __has_include(<SDL.h>)
#include <optional>

#include "sdl/kept_place.h"

namespace pc::machine {
namespace {

TEST(WindowKeptPlace, OnlyWhatThePlayerChangedIsKept) {
  const WindowPlace kept{100, 50, 1280, 960, false};
  struct Case {
    const char* what;
    std::optional<WindowPlace> kept;
    WindowPlace opened, closing, next;
  };
  const Case cases[] = {
      {"nothing done", kept, kept, kept, kept},
      {"a one-off --fullscreen, left full screen", kept, {100, 50, 1280, 960, true}, {100, 50, 1280, 960, true}, kept},
      {"a one-off --scale 1", kept, {100, 50, 640, 480, false}, {100, 50, 640, 480, false}, kept},
      {"--scale 1 over a kept full screen",
       WindowPlace{100, 50, 1280, 960, true},
       {100, 50, 640, 480, false},
       {100, 50, 640, 480, false},
       {100, 50, 1280, 960, true}},
      {"resized by the player", kept, kept, {100, 50, 900, 700, false}, {100, 50, 900, 700, false}},
      {"resized after a one-off --scale 1",
       kept,
       {100, 50, 640, 480, false},
       {100, 50, 800, 600, false},
       {100, 50, 800, 600, false}},
      {"Alt+Enter into full screen", kept, kept, {100, 50, 1280, 960, true}, {100, 50, 1280, 960, true}},
      {"Alt+Enter out of a one-off full screen", kept, {100, 50, 1280, 960, true}, {100, 50, 1280, 960, false}, kept},
      {"Alt+Enter out of a kept full screen",
       WindowPlace{100, 50, 1280, 960, true},
       {100, 50, 1280, 960, true},
       {100, 50, 1280, 960, false},
       kept},
      {"moved", kept, kept, {300, 200, 1280, 960, false}, {300, 200, 1280, 960, false}},
      {"a first run at --scale 2, moved",
       std::nullopt,
       {0, 0, 1280, 960, false},
       {20, 30, 1280, 960, false},
       {20, 30, 640, 480, false}},
      {"a first run, full screen by --fullscreen",
       std::nullopt,
       {0, 0, 640, 480, true},
       {0, 0, 640, 480, true},
       {0, 0, 640, 480, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowPlace next = kept_after_run(c.kept, c.opened, c.closing, 640, 480);
    EXPECT_EQ(next.x, c.next.x);
    EXPECT_EQ(next.y, c.next.y);
    EXPECT_EQ(next.w, c.next.w);
    EXPECT_EQ(next.h, c.next.h);
    EXPECT_EQ(next.fullscreen, c.next.fullscreen);
  }
}

}  // namespace
}  // namespace pc::machine
#endif
