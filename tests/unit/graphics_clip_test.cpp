// Every drawing call at the extremes of the game's 16-bit coordinates: shapes wholly
// off the screen draw nothing, shapes across it are cut at its edges, none misbehaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/graphics.h"
#include "graphics/screen.h"
#include "screen_picture.h"

namespace {

using harness::count_lit;
using harness::fresh_graphics;
using namespace pc;

constexpr int kMin = -32768, kMax = 32767;

TEST(GraphicsClip, ShapesWhollyOffTheScreenDrawNothing) {
  ASSERT_EQ(fresh_graphics(), grOk);
  const int pts[8] = {kMin, kMin, kMax, kMin, kMax, -1, kMin, -1};  // a band above the screen
  const struct {
    const char* name;
    std::function<void()> draw;
  } cases[] = {
      {"line above", [] { line(kMin, -1, kMax, -1); }},
      {"thick line above", [] {
         setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
         line(kMin, -2, kMax, -2);
         setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
       }},
      {"line left", [] { line(-1, kMin, -1, kMax); }},
      {"rectangle round the screen", [] { rectangle(-1, -1, 640, 480); }},
      {"circle far left", [] { circle(kMin, 240, 1000); }},
      {"circle enclosing the screen", [] { circle(320, 240, 20000); }},
      {"arc below", [] { arc(320, kMax, 0, 360, 30000); }},
      {"ellipse to the right", [] { ellipse(kMax, 240, 0, 360, 30000, 5); }},
      {"fillellipse far away", [] { fillellipse(kMax, kMax, 1100, 368); }},
      {"pieslice below", [] { pieslice(320, 5000, 0, 360, 4000); }},
      {"fillpoly above", [&] { fillpoly(4, pts); }},
      {"bar3d right", [] { bar3d(640, kMin, kMax, kMax, 0, 0); }},
      {"text far right", [] { outtextxy(kMax, 240, "Vantu VI"); }},
      {"text far left in font 0", [] {
         settextstyle(FONT_BITMAP, HORIZ_DIR, 7);
         outtextxy(kMin, 240, "Vantu VI");
       }},
  };
  settextstyle(FONT_GOTHIC, HORIZ_DIR, 8);
  for (const auto& c : cases) {
    cleardevice();
    const auto version = machine::screen().version;
    c.draw();
    EXPECT_EQ(count_lit(), 0) << c.name;
    EXPECT_EQ(machine::screen().version, version) << c.name;
  }
}

TEST(GraphicsClip, ShapesAcrossTheScreenAreCutAtItsEdges) {
  ASSERT_EQ(fresh_graphics(), grOk);
  // A bar from far outside to far outside fills the whole screen.
  setfillstyle(SOLID_FILL, BLUE);
  bar3d(kMin, kMin, kMax, kMax, 0, 0);
  EXPECT_EQ(count_lit(), 640 * 480);
  cleardevice();
  // A polygon with a corner far off each side still fills what it covers.
  const int tri[6] = {kMin, 479, kMax, 479, 320, kMin};
  setcolor(WHITE);
  fillpoly(3, tri);
  EXPECT_EQ(machine::screen().at(0, 479), WHITE);     // the outline along the bottom row
  EXPECT_EQ(machine::screen().at(320, 0), BLUE);      // the fill near the far apex
  EXPECT_EQ(machine::screen().at(639, 478), BLUE);
  cleardevice();
  // A circle through the screen's corners shows in all four.
  circle(320, 240, 400);
  EXPECT_NE(machine::screen().at(0, 0) + machine::screen().at(1, 0) + machine::screen().at(0, 1), 0);
  EXPECT_EQ(machine::screen().at(320, 240), 0);
}

}  // namespace
