// The text screen model: what each byte does to the cells and the cursor.
#include "console/text_screen.h"

#include <algorithm>

namespace pc::machine {

bool TextScreen::line_feed() {
  if (row_ < kRows - 1) {
    ++row_;
    return false;
  }
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), TextCell{});
  ++scrolls_;
  return true;
}

namespace {
// A cell that shows nothing: a blank glyph (0, space, 255) on black.
bool shows_nothing(const TextCell& c) {
  return (c.byte == 0 || c.byte == ' ' || c.byte == 255) && text_background(c.attr) == 0;
}
}  // namespace

int TextScreen::used_rows() const {
  for (int row = kRows; row > 0; --row) {
    for (int column = 0; column < kColumns; ++column)
      if (!shows_nothing(cell(row - 1, column))) return row;
  }
  return 0;
}

TextEffect TextScreen::put(std::uint8_t byte, std::uint8_t attr) {
  TextEffect effect;
  ++version_;  // every byte but the bell moves the cursor or draws; a spare bump is harmless
  switch (byte) {
    case 7:
      effect.action = TextAction::bell;
      effect.moved = false;
      ++bells_;
      return effect;
    case 8:
      effect.action = TextAction::backspace;
      effect.moved = column_ > 0;
      if (effect.moved) --column_;
      return effect;
    case 13:
      effect.action = TextAction::carriage_return;
      column_ = 0;
      return effect;
    case 10:
      effect.action = TextAction::line_feed;
      effect.scrolled = line_feed();
      return effect;
    default:
      break;
  }
  TextCell& cell = cells_[row_ * kColumns + column_];
  cell.byte = byte;
  cell.attr = attr;
  if (++column_ == kColumns) {
    column_ = 0;
    effect.wrapped = true;
    effect.scrolled = line_feed();
  }
  return effect;
}

}  // namespace pc::machine
