// The text screen's 720 x 400 picture: cells of 9 x 16 pixels, the ninth
// column's rule, blinking characters and the cursor by virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text_picture.h"
#include "console/text_presenter.h"
#include "console/text_screen.h"

namespace pc::machine {
namespace {

// Columns x0.. of pixel rows y0..y0+h-1 of the picture, one hex digit a pixel.
std::string digits(const std::vector<std::uint8_t>& picture, int x0, int y0, int w, int h) {
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) out += "0123456789ABCDEF"[picture[y * kTextPictureWidth + x] & 15];
    out += '\n';
  }
  return out;
}

std::vector<std::uint8_t> render(const TextScreen& s, BlinkPhase phase) {
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(kTextPictureWidth) * kTextPictureHeight, 0xFF);
  render_text_picture(s, phase, picture.data());
  return picture;
}

std::string repeat_rows(const std::string& row, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += row + "\n";
  return out;
}

constexpr BlinkPhase kAllOn{true, true};
constexpr BlinkPhase kAllOff{false, false};

TEST(TextPicture, NinthColumnIsBlankExceptForTheLineDrawingBytes) {
  TextScreen s;
  s.put(0xDF, 0x1E);  // upper half block, yellow on blue: in 0xC0-0xDF
  s.put(0xB3, 0x1E);  // vertical line: outside the range
  s.put(0xC4, 0x1E);  // horizontal line: joins its neighbour
  s.put(0xC4, 0x1E);
  s.put('\r', 7);
  s.put('\n', 7);  // the cursor away from the cells looked at
  const std::vector<std::uint8_t> p = render(s, kAllOn);
  EXPECT_EQ(digits(p, 0, 0, 9, 16), repeat_rows("EEEEEEEEE", 8) + repeat_rows("111111111", 8));
  EXPECT_EQ(digits(p, 9, 0, 9, 16), repeat_rows("111EE1111", 16));
  EXPECT_EQ(digits(p, 18, 0, 18, 16),
            repeat_rows("111111111111111111", 7) + repeat_rows("EEEEEEEEEEEEEEEEEE", 1) +
                repeat_rows("111111111111111111", 8));
  // Every pixel of the picture is drawn: the blank rest of the screen is black.
  for (const std::uint8_t v : p) ASSERT_LT(v, 16);
  EXPECT_EQ(digits(p, 711, 384, 9, 16), repeat_rows("000000000", 16));
}

// The number of pixel rows of a cell lit across all its 9 columns, and of its columns
// lit down all its 16 rows.
std::pair<int, int> full_rows_and_columns(const std::vector<std::uint8_t>& p, int cell) {
  const std::string d = digits(p, cell * kTextCellWidth, 0, kTextCellWidth, kTextCellHeight);
  int rows = 0, columns = 0;
  for (int y = 0; y < kTextCellHeight; ++y)
    if (d.substr(static_cast<std::size_t>(y) * (kTextCellWidth + 1), kTextCellWidth) == std::string(kTextCellWidth, 'F'))
      ++rows;
  for (int x = 0; x < kTextCellWidth; ++x) {
    bool lit = true;
    for (int y = 0; y < kTextCellHeight; ++y) lit = lit && d[static_cast<std::size_t>(y) * (kTextCellWidth + 1) + x] == 'F';
    columns += lit;
  }
  return {rows, columns};
}

TEST(TextPicture, DoubleFramesAreDrawnWithTwoLinesAndSingleWithOne) {
  struct Case {
    std::uint8_t byte;
    int full_rows, full_columns;
  };
  // Horizontal lines run through the ninth column (0xC0-0xDF); the vertical ones keep
  // to their cell.
  const Case cases[] = {{0xC4, 1, 0}, {0xCD, 2, 0}, {0xB3, 0, 2}, {0xBA, 0, 4}, {0xD8, 2, 2}, {0xD7, 1, 4}, {0xCE, 0, 0}};
  TextScreen s;
  for (const Case& c : cases) s.put(c.byte, 0x0F);
  s.put('\n', 7);
  const std::vector<std::uint8_t> p = render(s, kAllOn);
  for (int n = 0; n < static_cast<int>(std::size(cases)); ++n)
    EXPECT_EQ(full_rows_and_columns(p, n), std::make_pair(cases[n].full_rows, cases[n].full_columns))
        << "byte " << std::hex << int(cases[n].byte);
}

TEST(TextPicture, BlinkingCharactersHideInTheOffPhaseOnTheirBackground) {
  TextScreen s;
  s.put('X', 0x9C);  // blinking light red on blue
  s.put('X', 0x1C);  // the same, steady
  s.put('\n', 7);
  const std::string on =
      "111111111\n"
      "111111111\n"
      "CC111CC11\n"
      "CC111CC11\n"
      "1CC1CC111\n"
      "1CCCCC111\n"
      "11CCC1111\n"
      "11CCC1111\n"
      "1CCCCC111\n"
      "1CC1CC111\n"
      "CC111CC11\n"
      "CC111CC11\n" +
      repeat_rows("111111111", 4);
  const std::vector<std::uint8_t> lit = render(s, kAllOn);
  const std::vector<std::uint8_t> dark = render(s, kAllOff);
  EXPECT_EQ(digits(lit, 0, 0, 9, 16), on);
  EXPECT_EQ(digits(dark, 0, 0, 9, 16), repeat_rows("111111111", 16));
  EXPECT_EQ(digits(lit, 9, 0, 9, 16), on);
  EXPECT_EQ(digits(dark, 9, 0, 9, 16), on);
}

TEST(TextPicture, CursorIsABlinkingUnderlineInTheCellsForeground) {
  TextScreen s;
  s.put(' ', 0x4E);  // a yellow-on-red blank
  s.put('\b', 7);    // the cursor back over it
  const std::vector<std::uint8_t> lit = render(s, {false, true});
  const std::vector<std::uint8_t> dark = render(s, {true, false});
  EXPECT_EQ(digits(lit, 0, 0, 9, 16),
            repeat_rows("444444444", 13) + repeat_rows("EEEEEEEEE", 2) + repeat_rows("444444444", 1));
  EXPECT_EQ(digits(dark, 0, 0, 9, 16), repeat_rows("444444444", 16));
  // On a blank screen the cursor is light grey at the top left.
  const std::vector<std::uint8_t> blank = render(TextScreen{}, kAllOn);
  EXPECT_EQ(digits(blank, 0, 12, 10, 4), "0000000000\n7777777770\n7777777770\n0000000000\n");
}

TEST(TextPicture, BlinkPhasesFollowVirtualTimeAt70FramesASecond) {
  struct Case {
    std::uint64_t frame;
    bool characters_on, cursor_on;
  };
  const Case cases[] = {{0, true, true},    {7, true, true},    {8, true, false},   {15, true, false},
                        {16, false, true},  {23, false, true},  {24, false, false}, {31, false, false},
                        {32, true, true},   {70 * 60, true, false}};
  for (const Case& c : cases) {
    const std::uint64_t t = c.frame * kTextFrameNs;
    EXPECT_EQ(blink_phase_at(t), (BlinkPhase{c.characters_on, c.cursor_on})) << "frame " << c.frame;
    EXPECT_EQ(blink_phase_at(t + kTextFrameNs - 1), blink_phase_at(t)) << "frame " << c.frame;
  }
  // A 32-frame cycle is about 0.46 s.
  EXPECT_NEAR(static_cast<double>(kCharacterBlinkFrames * kTextFrameNs) / 1e9, 0.457, 0.001);
  // The next change is the next multiple of 8 frames, never the present moment.
  EXPECT_EQ(next_blink_change_ns(0), 8 * kTextFrameNs);
  EXPECT_EQ(next_blink_change_ns(8 * kTextFrameNs - 1), 8 * kTextFrameNs);
  EXPECT_EQ(next_blink_change_ns(8 * kTextFrameNs), 16 * kTextFrameNs);
  for (std::uint64_t t = 0; t < 64 * kTextFrameNs; t += kTextFrameNs / 3) {
    const std::uint64_t next = next_blink_change_ns(t);
    EXPECT_NE(blink_phase_at(next), blink_phase_at(t)) << t;
    EXPECT_EQ(blink_phase_at(next - 1), blink_phase_at(t)) << t;
  }
}


TEST(TextPresenter, SendsOnlyTheRowsThatChangedAndAlwaysEndsOnTheWholePicture) {
  TextScreen s;
  TextPresenter p;
  PixelRows rows = p.update(s, 0);
  EXPECT_EQ(rows.first, 0);
  EXPECT_EQ(rows.last, kTextPictureHeight - 1);
  EXPECT_FALSE(p.due(s, 0));
  EXPECT_TRUE(p.update(s, kTextFrameNs).none());  // nothing turned, nothing to send

  // A character on text row 3 (the cursor moves on with it): only that row's pixels.
  for (int n = 0; n < 3; ++n) s.put('\n', 7);
  p.update(s, kTextFrameNs);
  s.put('H', 0x0F);
  EXPECT_TRUE(p.due(s, kTextFrameNs));
  rows = p.update(s, kTextFrameNs);
  EXPECT_GE(rows.first, 3 * kTextCellHeight);
  EXPECT_LE(rows.last, 4 * kTextCellHeight - 1);

  // The cursor's blink alone: its two underline rows.
  rows = p.update(s, 8 * kTextFrameNs);
  EXPECT_EQ(rows.first, 3 * kTextCellHeight + kCursorFirstRow);
  EXPECT_EQ(rows.last, 3 * kTextCellHeight + kCursorLastRow);

  // Whatever happens, after each update the picture is the whole one at that moment.
  s.put('\n', 7);
  for (const char c : std::string("blinking X")) s.put(static_cast<std::uint8_t>(c), c == 'X' ? 0x8C : 0x07);
  int sent = 0, looks = 0;
  for (std::uint64_t t = 9 * kTextFrameNs; t < 80 * kTextFrameNs; t += kTextFrameNs / 3) {
    if (t > 40 * kTextFrameNs && t < 41 * kTextFrameNs) s.put('!', 0x8E);  // more text in the middle
    const bool due = p.due(s, t);
    rows = p.update(s, t);
    ++looks;
    if (!due) {
      EXPECT_TRUE(rows.none()) << t;
    }
    if (!rows.none()) ++sent;
    ASSERT_EQ(std::vector<std::uint8_t>(p.indices(), p.indices() + kTextPictureWidth * kTextPictureHeight),
              render(s, blink_phase_at(t)))
        << "at " << t;
  }
  // The blink turns every 8 frames: about one look in 24 sends anything.
  EXPECT_LT(sent, looks / 10);
  EXPECT_GT(sent, 5);
  p.reset();
  rows = p.update(s, 0);
  EXPECT_EQ(rows.last - rows.first + 1, kTextPictureHeight);
}

TEST(TextPresenter, TheBlinkOfACharacterAndOfTheCursorFarBelowAreTwoShortRuns) {
  TextScreen s;
  s.put('\n', 7);
  s.put('\n', 7);
  s.put('X', 0x8C);  // blinking, on text row 2
  for (int n = 0; n < 18; ++n) s.put('\n', 7);  // the cursor on row 20
  TextPresenter p;
  p.update(s, 0);
  EXPECT_EQ(p.changed_runs().size(), 1u);
  p.update(s, 8 * kTextFrameNs);  // the cursor off
  // Frame 16: the characters go off and the cursor comes on again, together.
  EXPECT_FALSE(p.update(s, 16 * kTextFrameNs).none());
  ASSERT_EQ(p.changed_runs().size(), 2u);
  const PixelRows glyph = p.changed_runs()[0], cursor = p.changed_runs()[1];
  EXPECT_GE(glyph.first, 2 * kTextCellHeight);
  EXPECT_LE(glyph.last, 3 * kTextCellHeight - 1);
  EXPECT_EQ(cursor.first, 20 * kTextCellHeight + kCursorFirstRow);
  EXPECT_EQ(cursor.last, 20 * kTextCellHeight + kCursorLastRow);
}

}  // namespace
}  // namespace pc::machine
