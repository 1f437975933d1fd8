// Lines, rectangles and their styles: exact pixels, the dotted pattern, the thick
// width, clipping at every edge, and the cost of what is actually drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "clock/costs.h"
#include "graphics/lines.h"
#include "graphics/painter.h"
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

// The rule the rasteriser's error term must reproduce, worked out for every pixel on
// its own: the minor coordinate is round(t * d_minor / d_major), halves away from zero,
// with t the distance from the line's upper (or left) end along the major axis.
std::int64_t reference_round(std::int64_t a, std::int64_t b) {
  auto floor_div = [](std::int64_t p, std::int64_t q) { return p / q - ((p % q != 0) && (p < 0)); };
  return a >= 0 ? floor_div(2 * a + b, 2 * b) : -floor_div(-2 * a + b, 2 * b);
}

std::vector<std::pair<int, int>> reference_line(int x0, int y0, int x1, int y1, std::uint16_t pattern, int thickness) {
  std::vector<std::pair<int, int>> out;
  const int half = thickness >= 3 ? 1 : 0;
  const std::int64_t dx = std::llabs(static_cast<std::int64_t>(x1) - x0), dy = std::llabs(static_cast<std::int64_t>(y1) - y0);
  const int px = x0, py = y0;
  if (y0 > y1 || (y0 == y1 && x0 > x1)) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const bool level = dx >= dy;
  const int ma = level ? x0 : y0, mb = level ? x1 : y1, na = level ? y0 : x0, nb = level ? y1 : x1;
  const int extent = level ? machine::kScreenWidth : machine::kScreenHeight;
  const std::int64_t d_major = std::llabs(static_cast<std::int64_t>(mb) - ma), d_minor = static_cast<std::int64_t>(nb) - na;
  for (int m = std::max(std::min(ma, mb), 0); m <= std::min(std::max(ma, mb), extent - 1); ++m) {
    const std::int64_t t = std::llabs(static_cast<std::int64_t>(m) - ma);
    const std::int64_t minor = d_major == 0 ? na : na + reference_round(t * d_minor, d_major);
    const std::int64_t n = std::llabs(static_cast<std::int64_t>(m) - (level ? px : py));
    if (!((pattern >> (15 - (n & 15))) & 1u)) continue;
    for (int o = -half; o <= half; ++o) {
      const std::int64_t x = level ? m : minor + o, y = level ? minor + o : m;
      if (x >= 0 && y >= 0 && x < machine::kScreenWidth && y < machine::kScreenHeight)
        out.emplace_back(static_cast<int>(x), static_cast<int>(y));
    }
  }
  return out;
}

TEST_F(Lines, EveryLineGivesThePixelsOfTheRoundedExactLine) {
  struct Ends {
    int x0, y0, x1, y1;
  };
  std::vector<Ends> ends;
  // Every direction and length around two centres, one of them near a corner.
  for (int cx : {100, 3})
    for (int dx = -40; dx <= 40; ++dx)
      for (int dy = -40; dy <= 40; ++dy) ends.push_back({cx, cx + 1, cx + dx, cx + 1 + dy});
  // Random lines, on and far off the screen.
  std::mt19937 rng(18);
  std::uniform_int_distribution<int> near(-700, 1400), far(-(1 << 30), 1 << 30);
  for (int i = 0; i < 20000; ++i) ends.push_back({near(rng), near(rng), near(rng), near(rng)});
  for (int i = 0; i < 2000; ++i) ends.push_back({far(rng), far(rng), near(rng), near(rng)});
  for (int i = 0; i < 2000; ++i) ends.push_back({far(rng), near(rng), far(rng), near(rng)});
  const struct {
    std::uint16_t pattern;
    int thickness;
  } styles[] = {{0xFFFF, 1}, {0xCCCC, 1}, {0xFC78, 3}};
  auto& s = machine::screen();
  for (const auto& st : styles) {
    for (const Ends& e : ends) {
      SCOPED_TRACE(testing::Message() << e.x0 << "," << e.y0 << " to " << e.x1 << "," << e.y1 << " pattern " << st.pattern);
      machine::Painter p;
      machine::draw_line(p, e.x0, e.y0, e.x1, e.y1, 15, st.pattern, st.thickness);
      const auto want = reference_line(e.x0, e.y0, e.x1, e.y1, st.pattern, st.thickness);
      // The line wrote as many pixels as the rule has (no two alike) and every one of
      // them is lit, so it wrote exactly those; clearing them leaves the screen black.
      ASSERT_EQ(p.pixels(), static_cast<std::int64_t>(want.size()));
      for (const auto& [x, y] : want) {
        ASSERT_NE(s.at(x, y), 0) << x << "," << y;
        s.set(x, y, 0);
      }
    }
  }
  EXPECT_EQ(count_lit(), 0);
}

}  // namespace
