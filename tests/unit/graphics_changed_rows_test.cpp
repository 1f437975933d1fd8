// The rows a drawing call writes are the rows it reports changed (the window redoes only
// those): for each primitive, every row whose pixels differ after the call lies within
// the screen's record of changed rows, and the record stays near what was drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "graphics/screen.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screen_picture.h"

namespace pc {
namespace {

struct Call {
  const char* name;
  std::function<void()> draw;
};

TEST(GraphicsChangedRows, EveryRowWrittenIsReported) {
  ASSERT_EQ(harness::fresh_graphics(), grOk);
  const int pts[] = {300, 100, 350, 180, 250, 160, 300, 100};
  const std::vector<Call> calls = {
      {"putpixel", [] { putpixel(5, 7, 14); }},
      {"line", [] { line(10, 20, 200, 60); }},
      {"thick dotted rectangle",
       [] {
         setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
         rectangle(40, 300, 90, 340);
         setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
       }},
      {"circle", [] { circle(320, 240, 50); }},
      {"arc", [] { arc(100, 400, 0, 90, 30); }},
      {"ellipse", [] { ellipse(500, 100, 0, 360, 60, 20); }},
      {"fillellipse", [] { fillellipse(500, 300, 40, 25); }},
      {"pieslice", [] { pieslice(200, 200, 30, 120, 40); }},
      {"fillpoly", [&pts] { fillpoly(4, pts); }},
      {"bar3d", [] { bar3d(600, 470, 620, 450, 0, 0); }},
      {"stroked text", [] { settextstyle(FONT_TRIPLEX, HORIZ_DIR, 2); outtextxy(20, 420, "Vantu VI"); }},
      // Drawn again at the same place: the kept picture of the text.
      {"stroked text again", [] { setcolor(12); outtextxy(20, 420, "Vantu VI"); setcolor(15); }},
      {"bitmap text", [] { settextstyle(FONT_BITMAP, HORIZ_DIR, 1); outtextxy(400, 20, "score"); }},
      {"console text", [] { pc::printf("hit"); }},
  };
  machine::Screen& s = machine::screen();
  for (const Call& c : calls) {
    int top = 0, bottom = 0;
    s.take_dirty_rows(top, bottom);
    const auto before = s.pixels;
    c.draw();
    s.take_dirty_rows(top, bottom);
    int first = machine::kScreenHeight, last = -1;
    for (int y = 0; y < machine::kScreenHeight; ++y)
      for (int x = 0; x < machine::kScreenWidth; ++x)
        if (s.pixels[y * machine::kScreenWidth + x] != before[y * machine::kScreenWidth + x]) {
          first = std::min(first, y);
          last = y;
        }
    ASSERT_LE(first, last) << c.name << " drew nothing";
    EXPECT_LE(top, first) << c.name;
    EXPECT_GE(bottom, last) << c.name;
    EXPECT_LE(bottom - top, last - first + 8) << c.name << ": far more rows reported than drawn";
  }
}

TEST(GraphicsChangedRows, ChangesFarApartStayApartAndTakingEmptiesTheRecord) {
  ASSERT_EQ(harness::fresh_graphics(), grOk);
  machine::Screen& s = machine::screen();
  std::vector<machine::Screen::RowRun> runs;
  s.take_dirty_runs(runs);
  ASSERT_EQ(runs.size(), 1u) << "a fresh screen is changed everywhere";
  EXPECT_EQ(runs[0].first, 0);
  EXPECT_EQ(runs[0].last, machine::kScreenHeight - 1);
  // The status bar's line at the top, a pixel on a word's last row, the XIA's base low down.
  line(10, 5, 200, 7);
  putpixel(100, 127, 9);
  putpixel(101, 128, 9);
  bar3d(300, 470, 340, 479, 0, 0);
  s.take_dirty_runs(runs);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].first, 5);
  EXPECT_EQ(runs[0].last, 7);
  EXPECT_EQ(runs[1].first, 127);
  EXPECT_EQ(runs[1].last, 128);
  EXPECT_EQ(runs[2].first, 470);
  EXPECT_EQ(runs[2].last, 479);
  s.take_dirty_runs(runs);
  EXPECT_TRUE(runs.empty());
  int top = 0, bottom = 0;
  s.take_dirty_rows(top, bottom);
  EXPECT_GT(top, bottom);
  // The same record as first and last row; a clear is every row.
  line(0, 63, 5, 64);
  circle(320, 300, 10);
  s.take_dirty_rows(top, bottom);
  EXPECT_EQ(top, 63);
  EXPECT_EQ(bottom, 310);
  cleardevice();
  s.take_dirty_runs(runs);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].last - runs[0].first + 1, machine::kScreenHeight);
}

}  // namespace
}  // namespace pc
