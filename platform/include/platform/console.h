// The console: formatted output that in graphics mode draws on the picture in
// 8 x 16 cells (80 x 30) and scrolls it, and in text mode goes to the terminal.
#pragma once

#include <cstdio>

namespace pc {

// Standard output: on the graphics screen in graphics mode, the terminal in text mode.
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes to the standard error stream (or standard output) of the text screen.
int fprintf(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Added to a colour of textcolor: the characters blink.
constexpr int BLINK = 128;
// The colour of the following cprintf output: 0..15, + BLINK to blink.
void textcolor(int newcolor);
// Coloured text at the text screen's cursor.
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pc
