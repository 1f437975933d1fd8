// The PC's code page 437: which Unicode character each byte of text shows as.
#pragma once

#include <cstdint>

namespace pc::machine {

// The glyph the PC shows for a byte, as a Unicode code point. Control bytes
// 0x01-0x1F and 0x7F are their display glyphs (smiley, arrows, house...);
// 0x00 is shown as a blank and maps to U+0000.
char32_t cp437_to_unicode(std::uint8_t byte);

// The byte of code page 437 that shows a code point, or -1 when none does.
int unicode_to_cp437(char32_t code_point);

}  // namespace pc::machine
