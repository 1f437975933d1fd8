// The PC's text screen as a model: 80 x 25 cells of a byte and a colour
// attribute, a cursor, wrap at the right edge and scroll at the foot. Text mode
// writes every byte onto it; the window and the snapshots show its picture
// (text_picture.h), and a terminal is sent what makes it show the same.
#pragma once

#include <array>
#include <cstdint>

namespace pc::machine {

// A cell's attribute: bits 0-3 the foreground colour (16), bits 4-6 the
// background colour (8), bit 7 blink. The screen starts light grey on black.
constexpr std::uint8_t kTextNormalAttr = 7;
constexpr std::uint8_t kTextBlinkBit = 0x80;
inline int text_foreground(std::uint8_t attr) { return attr & 15; }
inline int text_background(std::uint8_t attr) { return (attr >> 4) & 7; }
inline bool text_blinks(std::uint8_t attr) { return (attr & kTextBlinkBit) != 0; }

struct TextCell {
  std::uint8_t byte = ' ';
  std::uint8_t attr = kTextNormalAttr;
  bool operator==(const TextCell&) const = default;
};

// What one byte did to the screen, so that a terminal can be made to follow.
enum class TextAction { glyph, bell, backspace, carriage_return, line_feed };

struct TextEffect {
  TextAction action = TextAction::glyph;
  bool moved = true;     // backspace at column 0 does not move
  bool wrapped = false;  // a glyph in the last column sent the cursor to the next row
  bool scrolled = false; // the cursor left the bottom row: the screen moved up
};

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // cprintf's rules: bell rings, backspace one column left (not past column 0),
  // carriage return to column 0, line feed one row down in the same column;
  // every other byte (tab, ESC, 26, 0..255) is drawn as its glyph in attr.
  TextEffect put(std::uint8_t byte, std::uint8_t attr);
  // The colour of the cell under the cursor: standard output draws its text in
  // the colour the screen already has there, not in the cprintf colour.
  std::uint8_t attr_at_cursor() const { return cell(row_, column_).attr; }

  int row() const { return row_; }
  int column() const { return column_; }
  const TextCell& cell(int row, int column) const { return cells_[row * kColumns + column]; }
  int bells() const { return bells_; }
  int scrolls() const { return scrolls_; }
  // Bumped whenever a cell or the cursor changes, so a presenter can tell that
  // the picture needs drawing again.
  std::uint64_t version() const { return version_; }
  // The number of rows from the top down to the last one that shows anything:
  // a cell other than a blank glyph on black (0 for a blank screen).
  int used_rows() const;

 private:
  bool line_feed();  // true when the screen scrolled

  std::array<TextCell, kColumns * kRows> cells_{};
  int row_ = 0;
  int column_ = 0;
  int bells_ = 0;
  int scrolls_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace pc::machine
