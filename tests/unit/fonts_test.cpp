// The generated glyph tables and the code page 437 table agree with the PC's character set.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "graphics/bitmap_fonts.h"
#include "terminal/cp437.h"

namespace {

using pc::machine::cp437_to_unicode;
using pc::machine::glyph8x16;
using pc::machine::glyph8x8;
using pc::machine::unicode_to_cp437;

std::string picture(const std::uint8_t* rows, int height) {
  std::string s;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < 8; ++c) s += (rows[r] & (0x80 >> c)) ? '#' : '.';
    s += '\n';
  }
  return s;
}

bool blank(const std::uint8_t* rows, int height) {
  for (int r = 0; r < height; ++r)
    if (rows[r]) return false;
  return true;
}

TEST(Cp437, ControlBytesHouseAndHighHalfShowTheirGlyphs) {
  const struct { int byte; char32_t cp; } cases[] = {
      {0x00, 0x0000}, {0x01, 0x263A}, {0x02, 0x263B}, {0x03, 0x2665}, {0x07, 0x2022},
      {0x0D, 0x266A}, {0x10, 0x25BA}, {0x18, 0x2191}, {0x19, 0x2193}, {0x1A, 0x2192},
      {0x1B, 0x2190}, {0x1F, 0x25BC}, {0x20, 0x0020}, {'A', 'A'},     {0x7E, '~'},
      {0x7F, 0x2302}, {0x80, 0x00C7}, {0x81, 0x00FC}, {0x9B, 0x00A2}, {0xB0, 0x2591},
      {0xB3, 0x2502}, {0xC4, 0x2500}, {0xC9, 0x2554}, {0xDB, 0x2588}, {0xE0, 0x03B1},
      {0xE1, 0x00DF}, {0xE3, 0x03C0}, {0xF8, 0x00B0}, {0xFC, 0x207F}, {0xFD, 0x00B2},
      {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(c.byte)), c.cp) << c.byte;
}

TEST(Cp437, EveryByteHasItsOwnCodePointAndMapsBack) {
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = cp437_to_unicode(static_cast<std::uint8_t>(b));
    EXPECT_EQ(unicode_to_cp437(cp), b) << "byte " << b;
  }
  EXPECT_EQ(unicode_to_cp437(0x4E00), -1);
}

TEST(BitmapFonts, LetterAIn8x8) {
  EXPECT_EQ(picture(glyph8x8('A'), 8),
            "..###...\n"
            ".##.##..\n"
            "##...##.\n"
            "#######.\n"
            "##...##.\n"
            "##...##.\n"
            "##...##.\n"
            "........\n");
}

TEST(BitmapFonts, FullBlockAndSmileyComeThroughTheUnicodeTable) {
  // The tall font has no smiley or half blocks of its own: they are the 8x8 ones, each row doubled.
  for (int b : {0x01, 0xDC, 0xDF})
    for (int r = 0; r < 16; ++r) EXPECT_EQ(glyph8x16(static_cast<std::uint8_t>(b))[r], glyph8x8(static_cast<std::uint8_t>(b))[r / 2]) << b;
  // The full block is every pixel in both sizes; the smiley is its own picture, not blank.
  for (int r = 0; r < 8; ++r) EXPECT_EQ(glyph8x8(0xDB)[r], 0xFF);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(glyph8x16(0xDB)[r], 0xFF);
  EXPECT_FALSE(blank(glyph8x8(0x01), 8));
  EXPECT_FALSE(blank(glyph8x16(0x01), 16));
  EXPECT_NE(picture(glyph8x16(0x01), 16), picture(glyph8x16(0x02), 16));
}

TEST(BitmapFonts, BlankCellsAreBlankAndPrintableLettersAreNot) {
  for (int b : {0x00, 0x20, 0xFF}) {
    EXPECT_TRUE(blank(glyph8x8(static_cast<std::uint8_t>(b)), 8)) << b;
    EXPECT_TRUE(blank(glyph8x16(static_cast<std::uint8_t>(b)), 16)) << b;
  }
  for (int b = 0x21; b < 0x7F; ++b) {
    EXPECT_FALSE(blank(glyph8x8(static_cast<std::uint8_t>(b)), 8)) << b;
    EXPECT_FALSE(blank(glyph8x16(static_cast<std::uint8_t>(b)), 16)) << b;
  }
}

TEST(BitmapFonts, DistinctLettersHaveDistinctGlyphs) {
  // A table filled from the wrong code points would repeat glyphs.
  for (int a = 'A'; a <= 'Z'; ++a)
    for (int b = a + 1; b <= 'Z'; ++b)
      EXPECT_NE(picture(glyph8x16(static_cast<std::uint8_t>(a)), 16), picture(glyph8x16(static_cast<std::uint8_t>(b)), 16));
}

}  // namespace
