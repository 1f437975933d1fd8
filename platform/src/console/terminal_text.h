// Turning what the text screen does into bytes for a real terminal: colours as
// SGR sequences, every byte the PC draws as a glyph as that glyph in UTF-8, so
// that no byte of the information file can become a terminal control sequence.
#pragma once

#include <cstdint>
#include <string>

#include "console/text_screen.h"

namespace pc::machine {

// The colour a terminal is drawing in: the attribute of the last SGR sent, or
// kTerminalDefault while the terminal's own colours are in force.
constexpr int kTerminalDefault = -1;

// The SGR sequence for a text attribute: the 16 colours as 30-37 and 90-97, the
// background (bits 4-6) as 40-47 when not black, blink (bit 7) as 5. Plain light
// grey on black (7) is the terminal's own normal text.
std::string sgr_for(std::uint8_t attr);

// Appends the UTF-8 form of a code point.
void append_utf8(char32_t code_point, std::string& out);

// The screen's rows down to the last one that shows anything, for a terminal:
// each row's cells up to its last visible one, colours as SGR (background too),
// every byte as its glyph (never a control byte), a new line after each row and
// the terminal's own colours at the end. Empty for a blank screen.
std::string text_screen_for_terminal(const TextScreen& screen);

// Appends to out what makes a terminal follow `effect`, which `byte` drawn in
// `attr` had on the text screen; pen_attr is the colour the terminal is in and
// is updated. column_before is the text screen's column before the byte.
void encode_for_terminal(std::uint8_t byte, std::uint8_t attr, const TextEffect& effect,
                         int column_before, int& pen_attr, std::string& out);

}  // namespace pc::machine
