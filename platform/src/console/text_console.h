// The console in text mode (before initgraph, after closegraph): standard
// output and standard error, and cprintf's coloured text at the cursor, onto the
// text screen; and, unless a window shows that screen, to the program's streams
// (a terminal is sent what makes it show the same, a pipe or file the bytes).
#pragma once

#include <cstddef>
#include <cstdio>

#include "console/text_screen.h"

namespace pc::machine {

// Writes standard-output text (printf, fprintf) to stream: "\n" is a new line
// at column 0, glyphs keep the colour the screen has under them.
void text_console_print(std::FILE* stream, const char* text, std::size_t length);
// Writes one cprintf byte at the cursor in the text colour, to standard output.
void text_console_put(std::uint8_t byte);

// textcolor: the foreground and blink of the attribute; the background stays.
void text_console_set_colour(int newcolor);
int text_console_colour();

// The machine's text screen, as text mode has written it so far.
const TextScreen& text_screen();
// A window run has ended: when standard output is a terminal, leave the text
// screen's rows on it in their colours, as a DOS program's last screen stayed.
void text_console_leave_on_terminal();

// One machine's text screen and the colour textcolor set for cprintf.
struct TextConsole {
  TextScreen screen;
  int attr = 7;
};
// The current machine's text console.
TextConsole& text_console();

}  // namespace pc::machine
