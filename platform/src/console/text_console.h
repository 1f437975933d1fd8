// The console in text mode (before initgraph, after closegraph): standard
// output and standard error, and cprintf's coloured text at the cursor, on the
// terminal the program was started from, following the text screen model.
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

// The model the text console has driven so far (for tests).
const TextScreen& text_screen();
// Back to a blank screen, cursor top left, colour light grey (for tests).
void text_console_reset();

}  // namespace pc::machine
