// Filled shapes and whole-screen calls: fillpoly (the XIA's legs, the rocket),
// bar3d with its corners in either order, empty fills, putpixel, cleardevice and
// setbkcolor.
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "clock/costs.h"
#include "platform/graphics.h"
#include "graphics/screen.h"
#include "screen_picture.h"
#include "clock/vclock.h"

namespace {

using harness::colours;
using harness::count_lit;
using harness::fresh_graphics;
using harness::picture;
using namespace pc;

class Fill : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(fresh_graphics(), grOk); }
};

// The XIA's outline as the ship sprite passes it: eight corners, left leg then right leg.
std::vector<int> ship_outline(int x, int y, int i) {
  return {x - 30, y + 40, x - 7 - i, y, x - 1 - i, y + 15, x - 20, y + 40,
          x + 30, y + 40, x + 7 + i, y, x + 1 + i, y + 15, x + 20, y + 40};
}

TEST_F(Fill, ShipOutlineFillsBothLegsAndLeavesTheGapBetweenThem) {
  const int x = 320, y = 400;
  for (int i : {0, 15}) {
    cleardevice();
    setcolor(LIGHTRED);
    setfillstyle(SOLID_FILL, CYAN);
    const std::vector<int> pts = ship_outline(x, y, i);
    fillpoly(8, pts.data());
    const auto& s = machine::screen();
    // Inside each leg, half way down: cyan.
    EXPECT_EQ(s.at(x - 12 - i / 2, y + 20), CYAN) << i;
    EXPECT_EQ(s.at(x + 12 + i / 2, y + 20), CYAN) << i;
    // Between the legs, from the knees down to just above the base line: nothing. The
    // inner edges run from the knees (x -/+ (1 + i), y + 15) to (x -/+ 20, y + 40).
    for (int row = y + 15; row < y + 40; ++row) {
      const int half_gap = i + (row - (y + 15)) * (19 - i) / 25;  // a pixel inside each inner edge
      for (int col = x - half_gap; col <= x + half_gap; ++col)
        EXPECT_EQ(s.at(col, row), 0) << i << " at " << col << "," << row;
      if (row >= y + 17 && row <= y + 38) {
        // Half way between the outer edge (x - 7 - i at y, x - 30 at y + 40) and the inner one.
        const int outer = 7 + i + (row - y) * (23 - i) / 40;
        const int mid = (outer + half_gap) / 2;
        EXPECT_EQ(s.at(x - mid, row), CYAN) << i << " left leg at row " << row;
        EXPECT_EQ(s.at(x + mid, row), CYAN) << i << " right leg at row " << row;
      }
    }
    // The base line is outlined from x - 30 to x + 30 and the leg tips are outline.
    for (int col = x - 30; col <= x + 30; ++col) EXPECT_EQ(s.at(col, y + 40), LIGHTRED) << col;
    EXPECT_EQ(s.at(x - 7 - i, y), LIGHTRED);
    EXPECT_EQ(s.at(x + 7 + i, y), LIGHTRED);
    EXPECT_EQ(s.at(x, y), 0);
  }
}

TEST_F(Fill, RocketFillsItsBodyAndFinsAndKeepsTheNotch) {
  const int r = 100, s_ = 100;
  const int pts[18] = {r - 10, s_ + 5, r - 5, s_ - 5, r - 5, s_ - 20, r, s_ - 25, r + 5, s_ - 20,
                       r + 5,  s_ - 5, r + 10, s_ + 5, r, s_, r - 10, s_ + 5};
  // Outlined in red here to show the outline; the fins mirror each other pixel for pixel.
  setcolor(RED);
  setfillstyle(SOLID_FILL, LIGHTGREEN);
  fillpoly(9, pts);
  EXPECT_EQ(colours(r - 10, s_ - 25, 21, 31),
            "..........4..........\n"
            ".........4A4.........\n"
            "........4AAA4........\n"
            ".......4AAAAA4.......\n"
            "......4AAAAAAA4......\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            ".....4AAAAAAAAA4.....\n"
            "....4AAAAAAAAAAA4....\n"
            "....4AAAAAAAAAAA4....\n"
            "...4AAAAAAAAAAAAA4...\n"
            "...4AAAAAAAAAAAAA4...\n"
            "..4AAAAAAA4AAAAAAA4..\n"
            "..4AAAAA44.44AAAAA4..\n"
            ".4AAAA44.....44AAAA4.\n"
            ".4AA44.........44AA4.\n"
            "4A44.............44A4\n"
            "44.................44\n");
  cleardevice();
  setcolor(BLACK);
  fillpoly(9, pts);
  // The outline is black, so only the fill shows; the notch at (r, s) and below it is empty.
  EXPECT_EQ(machine::screen().at(r, s_ - 10), LIGHTGREEN);
  EXPECT_EQ(machine::screen().at(r, s_ + 1), 0);
  EXPECT_EQ(machine::screen().at(r, s_ + 4), 0);
  EXPECT_EQ(machine::screen().at(r - 7, s_ + 2), LIGHTGREEN);
  EXPECT_EQ(machine::screen().at(r + 7, s_ + 2), LIGHTGREEN);
  // Drawn again in colour 0 it leaves nothing.
  setfillstyle(SOLID_FILL, BLACK);
  fillpoly(9, pts);
  EXPECT_EQ(count_lit(), 0);
}

TEST_F(Fill, Bar3dFillsThenOutlinesWithCornersInEitherOrder) {
  setcolor(RED);
  setfillstyle(SOLID_FILL, CYAN);
  bar3d(1, 1, 4, 3, 0, 0);
  const std::string expected = colours(0, 0, 6, 5);
  EXPECT_EQ(expected,
            "......\n"
            ".4444.\n"
            ".4334.\n"
            ".4444.\n"
            "......\n");
  const int corners[][4] = {{4, 3, 1, 1}, {1, 3, 4, 1}, {4, 1, 1, 3}};
  for (const auto& c : corners) {
    cleardevice();
    bar3d(c[0], c[1], c[2], c[3], 0, 0);
    EXPECT_EQ(colours(0, 0, 6, 5), expected) << c[0] << "," << c[1] << "," << c[2] << "," << c[3];
  }
}

TEST_F(Fill, EmptyFillWritesColourZeroAndDottedBarOutline) {
  setfillstyle(SOLID_FILL, WHITE);
  setcolor(WHITE);
  bar3d(0, 0, 9, 5, 0, 0);
  setfillstyle(EMPTY_FILL, WHITE);
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  setcolor(BLUE);
  bar3d(0, 0, 9, 5, 0, 0);
  // Dots in blue over the blanked bar; the gaps of the dotted outline show colour 0.
  EXPECT_EQ(colours(0, 0, 10, 6),
            "11..11..11\n"
            "1........1\n"
            "..........\n"
            "..........\n"
            "1........1\n"
            "11..11..11\n");
}

TEST_F(Fill, FillpolyWithoutPointsDrawsNothing) {
  fillpoly(0, nullptr);
  const int one[2] = {5, 5};
  fillpoly(-3, one);
  EXPECT_EQ(count_lit(), 0);
  fillpoly(1, one);  // a single point: its outline is that pixel
  EXPECT_EQ(count_lit(), 1);
}

TEST_F(Fill, PutpixelOutsideTheScreenDoesNothing) {
  const auto version = machine::screen().version;
  const int outside[][2] = {{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {-32768, 32767}, {32767, -32768}};
  for (const auto& p : outside) putpixel(p[0], p[1], WHITE);
  EXPECT_EQ(count_lit(), 0);
  EXPECT_EQ(machine::screen().version, version);
  putpixel(639, 479, LIGHTMAGENTA);
  EXPECT_EQ(machine::screen().at(639, 479), LIGHTMAGENTA);
  EXPECT_GT(machine::screen().version, version);
}

TEST_F(Fill, SetbkcolorChangesWhatIndexZeroShowsOnly) {
  putpixel(1, 1, BLUE);
  std::vector<std::uint32_t> rgb(640 * 480);
  for (int c : {4, 6, 8, 12, 0}) {
    const auto version = machine::screen().version;
    setbkcolor(c);
    EXPECT_GT(machine::screen().version, version);  // the window shows the change at once
    machine::screen_to_rgb(machine::screen(), rgb.data());
    EXPECT_EQ(rgb[0], machine::palette_rgb(c)) << c;
    EXPECT_EQ(rgb[640 + 1], machine::palette_rgb(BLUE)) << c;
    EXPECT_EQ(machine::screen().at(0, 0), 0);  // the pixels themselves stay colour 0
  }
}

TEST_F(Fill, CleardeviceBlanksEverythingAndLeavesTheConsoleCursor) {
  const char text[] = "abc\nde";
  machine::console_draw(text, sizeof text - 1);
  const int row = machine::console_row(), column = machine::console_column();
  setfillstyle(SOLID_FILL, YELLOW);
  bar3d(0, 0, 639, 479, 0, 0);
  const auto t0 = machine::now_ns();
  cleardevice();
  EXPECT_NEAR(static_cast<double>(machine::now_ns() - t0) / 1000.0, machine::costs().clear_screen_us, 0.01);
  EXPECT_EQ(count_lit(), 0);
  EXPECT_EQ(machine::console_row(), row);
  EXPECT_EQ(machine::console_column(), column);
}

}  // namespace
