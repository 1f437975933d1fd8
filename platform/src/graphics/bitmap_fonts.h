// The PC's bitmap character sets, 8 x 8 (graphics font 0) and 8 x 16 (the console),
// indexed by code page 437 byte. Tables are generated at build time from the console fonts.
#pragma once

#include <cstdint>

namespace pc::machine {

// 8 rows of one byte each, top row first; bit 7 is the leftmost pixel.
const std::uint8_t* glyph8x8(std::uint8_t cp437);
// 16 rows of one byte each, top row first; bit 7 is the leftmost pixel.
const std::uint8_t* glyph8x16(std::uint8_t cp437);

}  // namespace pc::machine
