// The stroked fonts built into the program: each font file's text as the build read it
// and its glyphs parsed then into tables (tools/strokegen.cpp writes them), so that a
// start-up finding the same file uses the tables instead of parsing it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "graphics/hershey.h"

namespace pc::machine {

struct BuiltinGlyph {
  bool present;
  std::int8_t left, right;
  std::uint16_t strokes;      // how many
  std::uint32_t first_point;  // into the font's points
  std::uint32_t first_end;    // into the font's stroke ends (each counted from first_point)
};

struct BuiltinStrokedFont {
  const char* file;            // the name the fonts are looked for by
  std::string_view text;       // the file's whole text
  const BuiltinGlyph* glyphs;  // 95: ASCII 32..126
  const HersheyPoint* points;
  const std::uint16_t* ends;
};

// The built-in fonts; none in a build without the generated tables.
std::span<const BuiltinStrokedFont> builtin_stroked_fonts();

// The font whose glyphs are the tables' (their storage stays the program's).
HersheyFont builtin_font(const BuiltinStrokedFont& f);

}  // namespace pc::machine
