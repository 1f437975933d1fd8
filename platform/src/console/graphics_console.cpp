// The console on the graphics screen: cells drawn with the 8 x 16 font, the
// cursor, and the scroll that moves the whole picture up one row of cells.
#include "console/console.h"

#include <algorithm>
#include <cstdint>

#include "graphics/bitmap_fonts.h"
#include "clock/costs.h"
#include "graphics/screen.h"
#include "clock/vclock.h"

namespace pc::machine {
namespace {


// The cell is written whole: set glyph pixels in the text colour, the rest in
// colour 0, as the PC's character output in this mode does.
// The cell goes into the picture as it stands: a scroll still to be applied stays so.
void draw_cell(std::uint8_t byte) {
  const std::uint8_t* rows = glyph8x16(byte);
  const int x0 = console_cursor().column * kConsoleCellWidth;
  const int y0 = console_cursor().row * kConsoleCellHeight;
  for (int dy = 0; dy < kConsoleCellHeight; ++dy) {
    const unsigned bits = rows[dy];
    std::uint8_t* row = picture_row(y0 + dy) + x0;
    for (int dx = 0; dx < kConsoleCellWidth; ++dx) {
      row[dx] = static_cast<std::uint8_t>(((bits & (0x80u >> dx)) ? kConsoleForeground : kConsoleBackground) & 15);
    }
  }
  stored_screen().changed_rows(y0, y0 + kConsoleCellHeight - 1);
}

// The picture moves up one row of cells. The move itself is left to the next look at
// the screen (screen()), so the stage start's run of line feeds moves it once; the
// picture's version and the virtual clock see each scroll as it happens.
void scroll_up() {
  scroll_screen_up(kConsoleCellHeight, static_cast<std::uint8_t>(kConsoleBackground));
  spend_us(costs().scroll_screen_us);
}

void line_feed() {
  if (console_cursor().row < kConsoleRows - 1) {
    ++console_cursor().row;
  } else {
    scroll_up();
  }
}

void glyph(std::uint8_t byte) {
  draw_cell(byte);
  if (++console_cursor().column == kConsoleColumns) {
    console_cursor().column = 0;
    line_feed();
  }
  spend_us(costs().text_cell_us);
}

}  // namespace

void console_reset_cursor() {
  console_cursor().row = 0;
  console_cursor().column = 0;
}

int console_row() { return console_cursor().row; }
int console_column() { return console_cursor().column; }

void console_draw(const char* text, std::size_t length) {
  for (std::size_t n = 0; n < length; ++n) {
    const auto byte = static_cast<std::uint8_t>(text[n]);
    switch (byte) {
      case '\n':  // standard output in text mode writes a line feed as CR LF
        console_cursor().column = 0;
        line_feed();
        break;
      case '\r':
        console_cursor().column = 0;
        break;
      case '\b':
        if (console_cursor().column > 0) --console_cursor().column;
        break;
      case '\a':  // the bell draws nothing
        break;
      case '\t':  // standard output expands a tab to the next multiple of 8 columns
        do glyph(' '); while (console_cursor().column % 8 != 0);
        break;
      default:
        glyph(byte);
        break;
    }
  }
}

}  // namespace pc::machine
