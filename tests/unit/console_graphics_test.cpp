// The console on the graphics screen: cells in the 8 x 16 font at the cursor,
// line feeds, wrap, and the scroll that moves the picture up 16 pixels per line
// feed on the bottom row (and not before).
#include <gtest/gtest.h>

#include <string>

#include "graphics/bitmap_fonts.h"
#include "console/console.h"
#include "clock/costs.h"
#include "platform/console.h"
#include "graphics/screen.h"
#include "clock/vclock.h"
#include "machine/machine.h"

namespace pc::machine {
namespace {

class ConsoleGraphics : public ::testing::Test {
 protected:
  void SetUp() override { screen().graphics_mode = true; }
  ScopedMachine machine_;
};

// A small picture of the screen at (x, y): '#' for colour `ink`, '.' for 0,
// '?' for anything else.
std::string picture(int x, int y, int w, int h, int ink) {
  std::string out;
  for (int dy = 0; dy < h; ++dy) {
    for (int dx = 0; dx < w; ++dx) {
      const int c = screen().at(x + dx, y + dy);
      out += c == ink ? '#' : c == 0 ? '.' : '?';
    }
    out += '\n';
  }
  return out;
}

// The picture a console cell should show for byte: the font's bits in light grey.
std::string expected_cell(std::uint8_t byte) {
  const std::uint8_t* rows = glyph8x16(byte);
  std::string out;
  for (int dy = 0; dy < 16; ++dy) {
    for (int dx = 0; dx < 8; ++dx) out += (rows[dy] & (0x80 >> dx)) ? '#' : '.';
    out += '\n';
  }
  return out;
}

// A mark of colour 12 whose height tells the scroll apart from a redraw.
void draw_mark(int x, int y) {
  for (int dy = 0; dy < 3; ++dy) screen().set(x, y + dy, 12);
}

TEST_F(ConsoleGraphics, DrawsCellsWholeInLightGreyOnBlackAtTheCursor) {
  // Something drawn under the cell is overwritten, background included.
  for (int y = 16; y < 32; ++y)
    for (int x = 8; x < 16; ++x) screen().set(x, y, 4);
  pc::printf("\nAB");
  EXPECT_EQ(picture(8, 16, 8, 16, kConsoleForeground), expected_cell('B'));
  EXPECT_EQ(picture(0, 16, 8, 16, kConsoleForeground), expected_cell('A'));
  EXPECT_NE(expected_cell('A'), expected_cell(' '));
  EXPECT_EQ(console_row(), 1);
  EXPECT_EQ(console_column(), 2);
  // A picture drawn next to the text and a clear leave the cursor alone.
  screen().pixels.fill(0);
  pc::printf("C");
  EXPECT_EQ(picture(16, 16, 8, 16, kConsoleForeground), expected_cell('C'));
}

TEST_F(ConsoleGraphics, NewlinesMoveDownARowAndWrapAfterColumn79) {
  struct Case {
    std::string text;
    int row, column;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"\n", 1, 0},
      {"abc\n", 1, 0},
      {std::string(29, '\n'), 29, 0},
      {std::string(60, '\n'), 29, 0},
      {std::string(79, 'w'), 0, 79},
      {std::string(80, 'w'), 1, 0},
      {std::string(85, 'w'), 1, 5},
      {"ab\rc", 0, 1},
      {"abc\b", 0, 2},
      {"a\tb", 0, 9},
  };
  for (const Case& c : cases) {
    screen().pixels.fill(0);
    console_reset_cursor();
    pc::printf("%s", c.text.c_str());
    EXPECT_EQ(console_row(), c.row) << c.text.size() << " bytes";
    EXPECT_EQ(console_column(), c.column) << c.text.size() << " bytes";
  }
  // The wrapped text goes on at the start of the next row.
  console_reset_cursor();
  pc::printf("%s", (std::string(80, ' ') + "Z").c_str());
  EXPECT_EQ(picture(0, 16, 8, 16, kConsoleForeground), expected_cell('Z'));
}

TEST_F(ConsoleGraphics, LineFeedOnTheBottomRowScrollsThePictureUpSixteenPixels) {
  draw_mark(100, 200);
  draw_mark(300, 0);  // in the top row of cells: scrolled off by the first scroll
  // 29 line feeds bring the cursor to the bottom row without moving the picture.
  for (int n = 0; n < 29; ++n) pc::printf("\n");
  EXPECT_EQ(picture(100, 199, 1, 5, 12), ".\n#\n#\n#\n.\n");
  EXPECT_EQ(screen().at(300, 0), 12);
  const double before_ms = now_ms();
  pc::printf("\n");
  EXPECT_EQ(picture(100, 183, 1, 5, 12), ".\n#\n#\n#\n.\n");
  EXPECT_EQ(screen().at(100, 200), 0);
  EXPECT_EQ(screen().at(300, 0), 0);
  EXPECT_NEAR(now_ms() - before_ms, costs().scroll_screen_us / 1000.0, 0.002);
  for (int n = 0; n < 4; ++n) pc::printf("\n");
  EXPECT_EQ(picture(100, 119, 1, 5, 12), ".\n#\n#\n#\n.\n");
  EXPECT_EQ(console_row(), 29);
}

TEST_F(ConsoleGraphics, ScrollBlanksTheBottomRowAndTextOnItRisesWithIt) {
  for (int x = 0; x < kScreenWidth; ++x)
    for (int y = kScreenHeight - 16; y < kScreenHeight; ++y) screen().set(x, y, 9);
  for (int n = 0; n < 29; ++n) pc::printf("\n");
  pc::printf("You fired %d rockets\n", 3);
  // The summary line rose one row; the new bottom row is blank.
  EXPECT_EQ(picture(0, kScreenHeight - 32, 8, 16, kConsoleForeground), expected_cell('Y'));
  for (int y = kScreenHeight - 16; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; x += 7) ASSERT_EQ(screen().at(x, y), 0) << x << "," << y;
  // The blue band that was there rose too, beyond the text's cells.
  EXPECT_EQ(screen().at(639, kScreenHeight - 17), 9);
}

TEST_F(ConsoleGraphics, ARunOfLineFeedsMovesThePictureAsManyTimesAndEachIsSeenAndCharged) {
  for (int n = 0; n < 29; ++n) pc::printf("\n");
  draw_mark(200, 300);
  const std::uint64_t version = screen().version;
  const double before_ms = now_ms();
  pc::printf("\n");
  pc::printf("\n\n");
  // Three scrolls: three changes of the picture and three scrolls' time, the mark 48
  // rows up, and a drawing made now lands on the moved picture.
  EXPECT_EQ(screen().version, version + 3);
  EXPECT_NEAR(now_ms() - before_ms, 3 * costs().scroll_screen_us / 1000.0, 0.002);
  EXPECT_EQ(picture(200, 251, 1, 5, 12), ".\n#\n#\n#\n.\n");
  draw_mark(100, 400);
  pc::printf("\n");
  EXPECT_EQ(picture(100, 383, 1, 5, 12), ".\n#\n#\n#\n.\n");
  EXPECT_EQ(picture(200, 235, 1, 5, 12), ".\n#\n#\n#\n.\n");
  for (int y = kScreenHeight - 16; y < kScreenHeight; ++y) ASSERT_EQ(screen().at(100, y), 0);
}

TEST_F(ConsoleGraphics, EightyNewlinesScrollEveryPictureAway) {
  for (int y = 0; y < kScreenHeight; y += 5) draw_mark(320, y);
  for (int n = 0; n < 80; ++n) pc::printf("\n");
  int lit = 0;
  for (const std::uint8_t p : screen().pixels) lit += p != 0;
  EXPECT_EQ(lit, 0);
}

// Lines printed through more than a screen's worth of scrolls, the picture looked at
// (a drawing call) after some of them and not after others: every row of cells shows
// the line it should, the text written while the scroll waited included.
TEST_F(ConsoleGraphics, TextPrintedWhileScrollsWaitLandsOnTheRightRows) {
  const int lines = 75;
  for (int n = 0; n < lines; ++n) {
    pc::printf("line %02d\n", n);
    if (n % 17 == 5) screen();  // a look at the picture moves it now
  }
  // The cursor is on the bottom row, blank; above it the last 29 lines in order.
  for (int r = 0; r < kConsoleRows - 1; ++r) {
    const std::string text = "line " + std::to_string(lines - (kConsoleRows - 1) + r);
    for (std::size_t c = 0; c < text.size(); ++c)
      ASSERT_EQ(picture(static_cast<int>(c) * 8, r * 16, 8, 16, 7), expected_cell(static_cast<std::uint8_t>(text[c])))
          << "row " << r << " column " << c;
  }
  for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(screen().at(x, kScreenHeight - 8), 0);
}

TEST_F(ConsoleGraphics, LongTextIsDrawnWholeWithoutOverrun) {
  // Far longer than any buffer of a fixed size: every cell of 30 rows, then more.
  const std::string text(80 * 30 + 40, 'x');
  EXPECT_EQ(pc::printf("%s", text.c_str()), static_cast<int>(text.size()));
  EXPECT_EQ(console_row(), 29);
  EXPECT_EQ(console_column(), 40);
  EXPECT_EQ(picture(39 * 8, 464, 8, 16, kConsoleForeground), expected_cell('x'));
  EXPECT_EQ(picture(40 * 8, 464, 8, 16, kConsoleForeground), expected_cell(' '));
}

}  // namespace
}  // namespace pc::machine
