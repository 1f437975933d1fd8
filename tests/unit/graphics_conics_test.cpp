// Circles, arcs, ellipses, filled ellipses and pie slices: the pixel shapes, the
// angle ranges, thickness, fill and outline colours, and clipping of huge radii.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "clock/costs.h"
#include "platform/graphics.h"
#include "graphics/conics.h"
#include "graphics/painter.h"
#include "graphics/screen.h"
#include "screen_picture.h"
#include "clock/vclock.h"

namespace {

using harness::Box;
using harness::colours;
using harness::count_lit;
using harness::fresh_graphics;
using harness::lit_box;
using harness::picture;
using namespace pc;

class Conics : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(fresh_graphics(), grOk); }
};

TEST_F(Conics, CirclesOfTheBombEyesAntennaBallsAndBursts) {
  circle(10, 10, 1);
  circle(20, 10, 2);
  EXPECT_EQ(picture(9, 8, 14, 5),
            "..........###.\n"
            "###......#...#\n"
            "#.#......#...#\n"
            "###......#...#\n"
            "..........###.\n");
  cleardevice();
  circle(50, 50, 8);
  EXPECT_EQ(picture(42, 42, 17, 17),
            "......#####......\n"
            "....##.....##....\n"
            "..##.........##..\n"
            "..#...........#..\n"
            ".#.............#.\n"
            ".#.............#.\n"
            "#...............#\n"
            "#...............#\n"
            "#...............#\n"
            "#...............#\n"
            "#...............#\n"
            ".#.............#.\n"
            ".#.............#.\n"
            "..#...........#..\n"
            "..##.........##..\n"
            "....##.....##....\n"
            "......#####......\n");
  cleardevice();
  circle(5, 5, 0);
  EXPECT_EQ(count_lit(), 1);
}

TEST_F(Conics, ArcFrom120To0RunsOnThrough360) {
  // The debris of the XIA: 120 degrees (up and left) round through the bottom to 3 o'clock.
  arc(20, 20, 120, 0, 4);
  EXPECT_EQ(picture(16, 16, 9, 9),
            ".........\n"
            ".#.......\n"
            "#........\n"
            "#........\n"
            "#.......#\n"
            "#.......#\n"
            "#.......#\n"
            ".#.....#.\n"
            "..#####..\n");
}

TEST_F(Conics, ArcsAreTheMatchingPartsOfTheWholeCircle) {
  // The dome of the XIA (0 to 180) is the upper half of the circle; 230 to 310 is a
  // short arc through the bottom point. Each arc is exactly a subset of the circle.
  struct Case {
    int start, end;
    bool (*keep)(int dx, int dy);
  } cases[] = {
      {0, 180, [](int, int dy) { return dy <= 0; }},
      {180, 360, [](int, int dy) { return dy >= 0; }},
      {90, 270, [](int dx, int) { return dx <= 0; }},
      {270, 90, [](int dx, int) { return dx >= 0; }},
  };
  const int r = 9;
  circle(100, 100, r);
  const std::string whole = picture(100 - r, 100 - r, 2 * r + 1, 2 * r + 1);
  for (const Case& c : cases) {
    cleardevice();
    arc(100, 100, c.start, c.end, r);
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const bool on_circle = whole[(dy + r) * (2 * r + 2) + dx + r] == '#';
        EXPECT_EQ(machine::screen().at(100 + dx, 100 + dy) != 0, on_circle && c.keep(dx, dy))
            << c.start << ".." << c.end << " at " << dx << "," << dy;
      }
  }
  cleardevice();
  arc(100, 100, 230, 310, 9);
  const Box b = lit_box();
  EXPECT_EQ(b.bottom, 109);
  EXPECT_NE(machine::screen().at(100, 109), 0);
  EXPECT_GE(b.top, 100 + 5);  // sin 50 degrees of 9 is about 6.9 below the centre
  EXPECT_LE(b.right - 100, 6);
  EXPECT_LE(100 - b.left, 6);
}

// Every kind of sweep (narrow, a half turn, wider, through 360, negative, a lone ray,
// the whole turn) on circles, flat and thin ellipses, a huge clipped saucer and shapes
// half off the screen: an arc lights exactly the whole outline's pixels that the sweep
// holds, and a slice's inside exactly the whole inside's.
TEST_F(Conics, ArcsAndSlicesKeepExactlyTheSweepsPixelsOfTheWholeShape) {
  struct Shape {
    int cx, cy, rx, ry;
  } shapes[] = {{100, 100, 9, 9}, {200, 150, 20, 6}, {50, 50, 1, 1}, {300, 300, 0, 4}, {400, 200, 40, 13},
                {5, 470, 30, 30},  {320, 224, 1100, 368}};
  const std::pair<int, int> sweeps[] = {{10, 80},  {200, 340}, {190, 357}, {120, 0},  {300, 30}, {90, 270},
                                        {359, 1},  {0, 180},   {37, 217},  {100, 350}, {-30, 30}, {30, -30},
                                        {0, 0},    {45, 45},   {0, 720},   {5, 6}};
  auto lit_set = [] {
    std::vector<bool> lit(machine::screen().pixels.size());
    for (std::size_t i = 0; i < lit.size(); ++i) lit[i] = machine::screen().pixels[i] != 0;
    return lit;
  };
  for (const Shape& sh : shapes) {
    cleardevice();
    ellipse(sh.cx, sh.cy, 0, 360, sh.rx, sh.ry);
    const std::vector<bool> outline = lit_set();
    cleardevice();
    {
      machine::Painter p;
      machine::fill_conic(p, sh.cx, sh.cy, sh.rx, sh.ry, machine::Sweep(0, 360, sh.rx, sh.ry), WHITE);
      p.finish();
    }
    const std::vector<bool> inside = lit_set();
    for (const auto& [start, end] : sweeps) {
      SCOPED_TRACE(testing::Message() << "radii " << sh.rx << "," << sh.ry << " from " << start << " to " << end);
      const machine::Sweep sweep(start, end, sh.rx, sh.ry);
      cleardevice();
      ellipse(sh.cx, sh.cy, start, end, sh.rx, sh.ry);
      const std::vector<bool> arc_lit = lit_set();
      cleardevice();
      {
        machine::Painter p;
        machine::fill_conic(p, sh.cx, sh.cy, sh.rx, sh.ry, sweep, WHITE);
        p.finish();
      }
      const std::vector<bool> slice_lit = lit_set();
      int wrong_arc = 0, wrong_slice = 0;
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
          const bool in = sweep.contains(x - sh.cx, y - sh.cy);
          wrong_arc += arc_lit[i] != (outline[i] && in);
          wrong_slice += slice_lit[i] != (inside[i] && in);
        }
      EXPECT_EQ(wrong_arc, 0);
      EXPECT_EQ(wrong_slice, 0);
      if (end - start >= 360) {
        EXPECT_EQ(arc_lit, outline);
      }
    }
  }
}

// An outline drawn again with the same radii and angles is written from what the first
// drawing left: moved to each edge, into a corner and off the screen, it lights the first
// drawing's pixels moved, less those off the screen, and is charged for exactly those.
TEST_F(Conics, AnOutlineDrawnAgainAnywhereIsTheSameShapeCutAtTheEdges) {
  struct Shape {
    int rx, ry, start, end;
  } shapes[] = {{20, 8, 0, 360}, {81, 27, 200, 340}, {9, 9, 230, 310}, {2, 2, 0, 360}, {300, 200, 30, 300}};
  const std::pair<int, int> places[] = {{4, 240},  {636, 240}, {320, 3},  {320, 477},  {1, 1},
                                        {639, 479}, {-25, 240}, {320, 500}, {-5000, 9}, {40, 230}};
  for (const Shape& sh : shapes) {
    cleardevice();
    ellipse(320, 240, sh.start, sh.end, sh.rx, sh.ry);
    std::vector<std::pair<int, int>> first;  // offsets from the centre
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (machine::screen().at(x, y) != 0) first.emplace_back(x - 320, y - 240);
    ASSERT_FALSE(first.empty());
    for (const auto& [cx, cy] : places) {
      SCOPED_TRACE(testing::Message() << "radii " << sh.rx << "," << sh.ry << " at " << cx << "," << cy);
      cleardevice();
      const auto t0 = machine::now_ns();
      ellipse(cx, cy, sh.start, sh.end, sh.rx, sh.ry);
      const auto spent_ns = machine::now_ns() - t0;
      std::vector<std::uint8_t> want(640 * 480);
      int on_screen = 0;
      for (const auto& [dx, dy] : first) {
        const long x = static_cast<long>(cx) + dx, y = static_cast<long>(cy) + dy;
        if (x < 0 || y < 0 || x >= 640 || y >= 480) continue;
        want[static_cast<std::size_t>(y * 640 + x)] = 1;
        ++on_screen;
      }
      int wrong = 0;
      for (std::size_t i = 0; i < want.size(); ++i) wrong += (machine::screen().pixels[i] != 0) != (want[i] != 0);
      EXPECT_EQ(wrong, 0);
      const double cost_us = machine::costs().primitive_call_us + on_screen * machine::costs().pixel_us;
      EXPECT_EQ(spent_ns, static_cast<std::uint64_t>(cost_us * 1000 + 0.5));
    }
  }
}

TEST_F(Conics, UfoRimIsTheLowerHalfOfItsEllipseSaggingToTheCentreBelow) {
  // ellipse at (x, y - 4) from 190 to 357 degrees, radii 20 x 6: the rim across the body.
  const int x = 200, y = 100;
  ellipse(x, y - 4, 190, 357, 20, 6);
  const Box b = lit_box();
  EXPECT_EQ(b.bottom, y + 2);
  EXPECT_NE(machine::screen().at(x, y + 2), 0);
  EXPECT_GT(b.top, y - 4);  // nothing on or above the centre row: both ends lie just below it
  EXPECT_GE(b.left, x - 20);
  EXPECT_LE(b.right, x + 20);
  EXPECT_GE(b.right - x, 18);
  EXPECT_GE(x - b.left, 18);
}

TEST_F(Conics, FillellipseFillsWithTheFillStyleThenOutlinesInTheColour) {
  setcolor(RED);
  setfillstyle(SOLID_FILL, CYAN);
  fillellipse(10, 10, 3, 2);
  EXPECT_EQ(colours(6, 7, 9, 7),
            ".........\n"
            "..44444..\n"
            ".4333334.\n"
            ".4333334.\n"
            ".4333334.\n"
            "..44444..\n"
            ".........\n");
  // An empty fill writes colour 0 inside the outline.
  setfillstyle(SOLID_FILL, WHITE);
  bar3d(30, 0, 50, 20, 0, 0);
  setfillstyle(EMPTY_FILL, WHITE);
  fillellipse(40, 10, 3, 2);
  EXPECT_EQ(colours(36, 7, 9, 7),
            "FFFFFFFFF\n"
            "FF44444FF\n"
            "F4.....4F\n"
            "F4.....4F\n"
            "F4.....4F\n"
            "FF44444FF\n"
            "FFFFFFFFF\n");
}

TEST_F(Conics, ThickOutlinesAreThreeRings) {
  for (int r : {1, 3, 8}) {
    cleardevice();
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    circle(50, 50, r - 1);
    circle(50, 50, r);
    circle(50, 50, r + 1);
    const std::string rings = picture(35, 35, 30, 30);
    cleardevice();
    setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);  // circles ignore the dotted style
    circle(50, 50, r);
    EXPECT_EQ(picture(35, 35, 30, 30), rings) << r;
  }
}

TEST_F(Conics, PiesliceFullCircleIsADiscThatTheSameCallInBlackErases) {
  setcolor(YELLOW);
  setfillstyle(SOLID_FILL, YELLOW);
  pieslice(100, 100, 0, 360, 10);
  circle(200, 100, 10);
  // The disc covers its outline's circle and everything inside it.
  for (int dy = -10; dy <= 10; ++dy)
    for (int dx = -10; dx <= 10; ++dx) {
      const bool on_circle = machine::screen().at(200 + dx, 100 + dy) != 0;
      const int disc = machine::screen().at(100 + dx, 100 + dy);
      if (on_circle) {
        EXPECT_EQ(disc, YELLOW) << dx << "," << dy;
      }
    }
  EXPECT_EQ(machine::screen().at(100, 100), YELLOW);
  EXPECT_EQ(machine::screen().at(100, 89), 0);
  cleardevice();
  pieslice(100, 100, 0, 360, 19);
  setcolor(BLACK);
  setfillstyle(SOLID_FILL, BLACK);
  pieslice(100, 100, 0, 360, 19);
  EXPECT_EQ(count_lit(), 0);
}

TEST_F(Conics, PiesliceQuarterStaysInItsQuadrant) {
  setcolor(WHITE);
  setfillstyle(SOLID_FILL, GREEN);
  pieslice(100, 100, 0, 90, 10);
  const Box b = lit_box();
  EXPECT_EQ(b.left, 100);
  EXPECT_EQ(b.bottom, 100);
  EXPECT_EQ(b.right, 110);
  EXPECT_EQ(b.top, 90);
  EXPECT_EQ(machine::screen().at(104, 96), GREEN);
  EXPECT_EQ(machine::screen().at(105, 100), WHITE);  // the lower straight side
  EXPECT_EQ(machine::screen().at(100, 95), WHITE);   // the left straight side
}

TEST_F(Conics, HugeSaucerIsClippedAndChargedForTheScreenOnly) {
  // The lock-on target's saucer at radius 1100: the fill covers the whole screen.
  setcolor(WHITE);
  setfillstyle(SOLID_FILL, DARKGRAY);
  const auto t0 = machine::now_ns();
  fillellipse(320, 240, 1100, 1100 / 3 + 2);
  ellipse(320, 240 - 16, 200, 340, 1100, 1100 / 3);
  const double spent_ms = static_cast<double>(machine::now_ns() - t0) / 1e6;
  int grey = 0;
  for (auto p : machine::screen().pixels) grey += p == DARKGRAY;
  // Both outlines and the lower arc (its lowest point at y 590) lie off the screen.
  EXPECT_EQ(grey, 640 * 480);
  // 480 spans of 80 bytes and the arc's visible pixels: far below a second.
  EXPECT_LT(spent_ms, 50.0);
  EXPECT_GT(spent_ms, 480 * (machine::costs().span_call_us + 80 * machine::costs().span_byte_us) / 1000.0);
}

TEST_F(Conics, CircleCentredFarOffScreenDrawsOnlyItsVisibleArc) {
  circle(320, 1340, 1100);  // top of the circle at y 240
  EXPECT_NE(machine::screen().at(320, 240), 0);
  EXPECT_EQ(machine::screen().at(320, 239), 0);
  // Near its top the circle is flatter than 45 degrees: one pixel in every column.
  EXPECT_EQ(count_lit(), 640);
  for (int x = 0; x < 640; x += 71) EXPECT_EQ(picture(x, 0, 1, 480).find('#') == picture(x, 0, 1, 480).rfind('#'), true) << x;
  cleardevice();
  circle(-5000, -5000, 100);
  circle(30000, 200, 29000);
  EXPECT_EQ(count_lit(), 0);
}

}  // namespace
