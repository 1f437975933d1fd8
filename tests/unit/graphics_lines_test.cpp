// Lines, rectangles and their styles: exact pixels, the dotted pattern, the thick
// width, clipping at every edge, and the cost of what is actually drawn.
#include <gtest/gtest.h>

#include "clock/costs.h"
#include "platform/graphics.h"
#include "graphics/screen.h"
#include "screen_picture.h"
#include "clock/vclock.h"

namespace {

using harness::count_lit;
using harness::fresh_graphics;
using harness::picture;
using namespace pc;

class Lines : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(fresh_graphics(), grOk); }
};

TEST_F(Lines, ShallowLineRoundsToTheNearestRowInEitherDirection) {
  const char* expected =
      "##....\n"
      "..##..\n"
      "....##\n";
  line(10, 10, 15, 12);
  EXPECT_EQ(picture(10, 10, 6, 3), expected);
  cleardevice();
  line(15, 12, 10, 10);
  EXPECT_EQ(picture(10, 10, 6, 3), expected);
}

TEST_F(Lines, SteepLineRoundsToTheNearestColumnAndAPointIsOnePixel) {
  line(20, 20, 21, 24);
  EXPECT_EQ(picture(20, 20, 2, 5),
            "#.\n"
            "#.\n"
            ".#\n"
            ".#\n"
            ".#\n");
  cleardevice();
  line(5, 5, 5, 5);
  EXPECT_EQ(count_lit(), 1);
  EXPECT_NE(machine::screen().at(5, 5), 0);
}

TEST_F(Lines, ThickLinesAddALineEitherSideAcrossTheMajorAxis) {
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  line(2, 2, 6, 2);
  line(10, 1, 10, 4);
  EXPECT_EQ(picture(1, 0, 12, 6),
            "............\n"
            ".#####..###.\n"
            ".#####..###.\n"
            ".#####..###.\n"
            "........###.\n"
            "............\n");
}

TEST_F(Lines, DottedLineIsTwoOnTwoOffFromItsFirstEndPoint) {
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  line(0, 0, 8, 0);
  line(8, 2, 0, 2);
  line(0, 4, 0, 9);
  EXPECT_EQ(picture(0, 0, 9, 3),
            "##..##..#\n"
            ".........\n"
            "#..##..##\n");
  EXPECT_EQ(picture(0, 4, 1, 6), "#\n#\n.\n.\n#\n#\n");
}

TEST_F(Lines, DottedRectangleRunsThePatternAlongEachSide) {
  // Sides in order: top left to right, right side down, bottom right to left, left side up.
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  rectangle(0, 0, 5, 3);
  EXPECT_EQ(picture(0, 0, 6, 4),
            "##..##\n"
            ".....#\n"
            "#.....\n"
            "##..##\n");
}

TEST_F(Lines, ThickDottedFrameLikeTheMenuStaysInItsBand) {
  setcolor(GREEN);
  setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
  rectangle(180, 200, 440, 290);
  const auto& s = machine::screen();
  int lit = 0;
  for (int y = 0; y < machine::kScreenHeight; ++y)
    for (int x = 0; x < machine::kScreenWidth; ++x) {
      if (!s.at(x, y)) continue;
      ++lit;
      EXPECT_EQ(s.at(x, y), GREEN);
      const bool on_band = (x >= 179 && x <= 181) || (x >= 439 && x <= 441) || (y >= 199 && y <= 201) || (y >= 289 && y <= 291);
      EXPECT_TRUE(on_band && x >= 179 && x <= 441 && y >= 199 && y <= 291) << x << "," << y;
    }
  // About half of each side's 3-pixel band is lit.
  EXPECT_GT(lit, 2 * 3 * (261 + 91) / 2 - 40);
  EXPECT_LT(lit, 2 * 3 * (261 + 91) / 2 + 40);
}

struct ClipCase {
  const char* name;
  int x0, y0, x1, y1;
  int visible;  // pixels on the screen
};

TEST_F(Lines, ClippedAtEachEdgeAndChargedOnlyForVisiblePixels) {
  const ClipCase cases[] = {
      {"left", -5, 5, 5, 5, 6},
      {"right", 635, 5, 645, 5, 5},
      {"top", 5, -5, 5, 5, 6},
      {"bottom", 5, 475, 5, 485, 5},
      {"across", -100, 10, 700, 10, 640},
      {"down the screen", 100, -1000, 100, 5000, 480},
      {"far outside", -30000, -30000, 30000, -29000, 0},
      {"past a corner", 641, -1, 700, -50, 0},
  };
  const double pixel_us = machine::costs().pixel_us, call_us = machine::costs().primitive_call_us;
  for (const ClipCase& c : cases) {
    cleardevice();
    const auto t0 = machine::now_ns();
    line(c.x0, c.y0, c.x1, c.y1);
    const double spent_us = static_cast<double>(machine::now_ns() - t0) / 1000.0;
    EXPECT_EQ(count_lit(), c.visible) << c.name;
    EXPECT_NEAR(spent_us, call_us + c.visible * pixel_us, 0.01) << c.name;
  }
}

TEST_F(Lines, SameLineInColourZeroErasesIt) {
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  setcolor(YELLOW);
  line(-20, 300, 650, 17);
  EXPECT_GT(count_lit(), 600);
  setcolor(BLACK);
  line(-20, 300, 650, 17);
  EXPECT_EQ(count_lit(), 0);
}

}  // namespace
