// The console on the graphics screen: printf's text in 8 x 16 cells, 80 columns
// by 30 rows, at a cursor of its own that drawing and cleardevice leave alone.
#pragma once

#include <cstddef>

namespace pc::machine {

constexpr int kConsoleColumns = 80;
constexpr int kConsoleRows = 30;
constexpr int kConsoleCellWidth = 8;
constexpr int kConsoleCellHeight = 16;
// Console text is light grey on black, the PC's normal text colours.
constexpr int kConsoleForeground = 7;
constexpr int kConsoleBackground = 0;

// Puts the cursor on the top row, column 0. initgraph calls it: the graphics
// mode starts with the cursor at the top left.
// The cursor of one machine's console on the graphics screen.
struct ConsoleCursor {
  int row = 0;
  int column = 0;
};
// The current machine's console cursor.
ConsoleCursor& console_cursor();

void console_reset_cursor();

int console_row();
int console_column();

// Draws text at the cursor as standard output does: "\n" goes to column 0 of
// the next row, a line feed on the bottom row scrolls the whole picture up one
// row of cells and blanks the bottom row; the cursor wraps after column 79.
void console_draw(const char* text, std::size_t length);

}  // namespace pc::machine
