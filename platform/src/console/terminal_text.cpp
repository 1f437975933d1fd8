// Bytes for a real terminal from the text screen's effects.
#include "console/terminal_text.h"

#include "terminal/cp437.h"

namespace pc::machine {

std::string sgr_for(std::uint8_t attr) {
  const int colour = attr & 15;
  const bool blink = (attr & 128) != 0;
  if (colour == 7 && !blink) return "\x1b[0m";
  // The PC numbers its colours blue-green-red; the terminal red-green-blue.
  static constexpr int kTerminalHue[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int code = (colour < 8 ? 30 : 90) + kTerminalHue[colour & 7];
  std::string sgr = "\x1b[0;" + std::to_string(code);
  if (const int bg = (attr >> 4) & 7; bg != 0) sgr += ";" + std::to_string(40 + kTerminalHue[bg]);
  if (blink) sgr += ";5";
  sgr += 'm';
  return sgr;
}

void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

// A byte as the glyph it shows, in UTF-8 (byte 0 as a blank).
void append_glyph(std::uint8_t byte, std::string& out) {
  if (byte >= 0x20 && byte < 0x7F) {
    out += static_cast<char>(byte);
    return;
  }
  const char32_t shown = cp437_to_unicode(byte);
  append_utf8(shown == 0 ? U' ' : shown, out);
}

// A cell that shows nothing on a terminal: a blank glyph in the terminal's colours.
bool blank_cell(const TextCell& c) {
  return (c.byte == ' ' || c.byte == 0 || c.byte == 255) && (c.attr & 0x70) == 0;
}

}  // namespace

std::string text_screen_for_terminal(const TextScreen& screen) {
  std::string out;
  int pen = kTerminalDefault;
  for (int row = 0; row < screen.used_rows(); ++row) {
    int end = TextScreen::kColumns;
    while (end > 0 && blank_cell(screen.cell(row, end - 1))) --end;
    for (int column = 0; column < end; ++column) {
      const TextCell& cell = screen.cell(row, column);
      const int wanted = cell.attr == 7 ? kTerminalDefault : cell.attr;
      // A blank on black looks the same in any pen without a background.
      const bool pen_on_black = pen == kTerminalDefault || ((pen >> 4) & 7) == 0;
      if (pen != wanted && !(blank_cell(cell) && pen_on_black)) {
        out += sgr_for(cell.attr);
        pen = wanted;
      }
      append_glyph(cell.byte, out);
    }
    // The colour ends with the row, so that the terminal's own line is plain.
    if (pen != kTerminalDefault) {
      out += "\x1b[0m";
      pen = kTerminalDefault;
    }
    out += '\n';
  }
  return out;
}

void encode_for_terminal(std::uint8_t byte, std::uint8_t attr, const TextEffect& effect,
                         int column_before, int& pen_attr, std::string& out) {
  switch (effect.action) {
    case TextAction::bell:
      out += '\a';
      return;
    case TextAction::backspace:
      if (effect.moved) out += '\b';
      return;
    case TextAction::carriage_return:
      out += '\r';
      return;
    case TextAction::line_feed:
      // A terminal's output processing turns a plain line feed into a return to
      // column 0; the index sequence (ESC D) goes down and keeps the column.
      out += column_before == 0 ? "\n" : "\x1b" "D";
      return;
    case TextAction::glyph:
      break;
  }
  const int wanted = attr == 7 ? kTerminalDefault : attr;
  if (pen_attr != wanted) {
    out += sgr_for(attr);
    pen_attr = wanted;
  }
  append_glyph(byte, out);
  // The text screen went to the next row after its last column; say so, so
  // that a terminal wider than 80 columns wraps in the same place.
  if (effect.wrapped) out += "\r\n";
}

}  // namespace pc::machine
