// Stroked glyphs read from Hershey font files (.jhf): for each printable ASCII
// character its left and right bounds and its strokes, in font units (y downward,
// origin at 'R', capitals from -12 at the top to +9 on the baseline).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pc::machine {

// Font units run from -50 to 44 (the coordinate characters ' ' to '~' about 'R').
struct HersheyPoint {
  std::int8_t x;
  std::int8_t y;
};

// A glyph's strokes, each a polyline with the pen down throughout: stroke i is the
// glyph's points from ends[i - 1] (0 for the first) up to ends[i]. A view into the
// font's storage or, for a font built into the program, into its tables.
class HersheyStrokes {
 public:
  class Iterator {
   public:
    Iterator(const HersheyStrokes* s, std::size_t i) : s_(s), i_(i) {}
    std::span<const HersheyPoint> operator*() const { return (*s_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return i_ != o.i_; }

   private:
    const HersheyStrokes* s_;
    std::size_t i_;
  };

  HersheyStrokes() = default;
  HersheyStrokes(const HersheyPoint* points, const std::uint16_t* ends, std::size_t count)
      : points_(points), ends_(ends), count_(count) {}
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::span<const HersheyPoint> operator[](std::size_t i) const {
    const std::size_t from = i == 0 ? 0 : ends_[i - 1];
    return {points_ + from, points_ + ends_[i]};
  }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, count_}; }

 private:
  const HersheyPoint* points_ = nullptr;
  const std::uint16_t* ends_ = nullptr;
  std::size_t count_ = 0;
};

struct HersheyGlyph {
  bool present = false;
  int left = 0;   // advance width is right - left
  int right = 0;
  HersheyStrokes strokes;
};

struct HersheyFont {
  std::array<HersheyGlyph, 95> glyphs;  // ASCII 32..126
  // A parsed font's points and stroke ends, which its glyphs point into (moving the font
  // keeps them where they are; a copy would not, so there is none). Empty for a font
  // built into the program.
  std::vector<HersheyPoint> points;
  std::vector<std::uint16_t> ends;

  HersheyFont() = default;
  HersheyFont(HersheyFont&&) = default;
  HersheyFont& operator=(HersheyFont&&) = default;
  HersheyFont(const HersheyFont&) = delete;
  HersheyFont& operator=(const HersheyFont&) = delete;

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

// Reads a font file's text (a regular file of a sane size); the error names the file.
bool read_jhf(const std::string& path, std::string& text, std::string& error);

// Reads and parses a file; the error names the file.
std::optional<HersheyFont> load_jhf(const std::string& path, std::string& error);

}  // namespace pc::machine
