// Stroked glyphs read from Hershey font files (.jhf): for each printable ASCII
// character its left and right bounds and its strokes, in font units (y downward,
// origin at 'R', capitals from -12 at the top to +9 on the baseline).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace pc::machine {

struct HersheyPoint {
  int x;
  int y;
};

struct HersheyGlyph {
  bool present = false;
  int left = 0;   // advance width is right - left
  int right = 0;
  std::vector<std::vector<HersheyPoint>> strokes;  // each a polyline, pen down throughout
};

struct HersheyFont {
  std::array<HersheyGlyph, 95> glyphs;  // ASCII 32..126

  // The glyph of a byte, or null when the font has none (control bytes, 127 and up).
  const HersheyGlyph* glyph(unsigned char c) const {
    if (c < 32 || c > 126 || !glyphs[c - 32].present) return nullptr;
    return &glyphs[c - 32];
  }
};

// Parses the text of a .jhf file: records in character order from the space, each a
// 5-column number, a 3-column count of coordinate pairs (the bounds pair included),
// and the pairs, which may run on over following lines. " R" lifts the pen.
// Returns nothing and sets error (with the line number) when the text is malformed.
std::optional<HersheyFont> parse_jhf(const std::string& text, std::string& error);

// Reads and parses a file; the error names the file.
std::optional<HersheyFont> load_jhf(const std::string& path, std::string& error);

}  // namespace pc::machine
