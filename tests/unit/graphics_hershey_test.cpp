// The .jhf reader: glyph records in character order, run-on lines, pen lifts, and a
// clear error (never a crash) for every kind of damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "graphics/hershey.h"
#include "graphics/stroked_tables.h"

namespace {

using pc::machine::HersheyFont;
using pc::machine::parse_jhf;

// Where the hershey-fonts-data package puts its fonts.
constexpr const char* kSystemFontDir = "/usr/share/hershey-fonts";

TEST(Hershey, RecordsMapToAsciiFromTheSpaceWithBoundsAndStrokes) {
  // Space (bounds only), then '!' with two strokes split by " R", then '"' whose
  // pairs run on over a second line, with CR line ends.
  const std::string text =
      "12345  1JZ\r\n"
      "12346  6MWRFRT RRYQZ\r\n"
      "12347  6JZNFNM R\r\n"
      "VFVM\r\n";
  std::string error;
  const auto font = parse_jhf(text, error);
  ASSERT_TRUE(font) << error;
  const auto* space = font->glyph(' ');
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->left, -8);
  EXPECT_EQ(space->right, 8);
  EXPECT_TRUE(space->strokes.empty());
  const auto* bang = font->glyph('!');
  ASSERT_NE(bang, nullptr);
  EXPECT_EQ(bang->left, -5);
  EXPECT_EQ(bang->right, 5);
  ASSERT_EQ(bang->strokes.size(), 2u);
  ASSERT_EQ(bang->strokes[0].size(), 2u);
  EXPECT_EQ(bang->strokes[0][0].x, 0);
  EXPECT_EQ(bang->strokes[0][0].y, -12);
  EXPECT_EQ(bang->strokes[0][1].y, 2);
  ASSERT_EQ(bang->strokes[1].size(), 2u);
  EXPECT_EQ(bang->strokes[1][1].x, -1);
  EXPECT_EQ(bang->strokes[1][1].y, 8);
  const auto* quote = font->glyph('"');
  ASSERT_NE(quote, nullptr);
  ASSERT_EQ(quote->strokes.size(), 2u);
  EXPECT_EQ(quote->strokes[1][0].x, 4);
  // Characters past the file's records and outside 32..126 have no glyph.
  EXPECT_EQ(font->glyph('#'), nullptr);
  EXPECT_EQ(font->glyph(252), nullptr);
  EXPECT_EQ(font->glyph(10), nullptr);
}

// The pen may be lifted first, twice running or last: only the strokes that draw
// something are kept, each with its points in order.
TEST(Hershey, LiftsAnywhereLeaveOnlyTheStrokesThatDraw) {
  struct Case {
    const char* pairs;  // after the bounds pair
    std::vector<std::vector<std::pair<int, int>>> strokes;
  } cases[] = {
      {" RRF R RRTSU R", {{{0, -12}}, {{0, 2}, {1, 3}}}},
      {" R R", {}},
      {"RFRT", {{{0, -12}, {0, 2}}}},
      {"RF RRT RSU", {{{0, -12}}, {{0, 2}}, {{1, 3}}}},
  };
  for (const Case& c : cases) {
    const std::string pairs = c.pairs;
    std::string count = std::to_string(pairs.size() / 2 + 1);
    count.insert(0, 3 - count.size(), ' ');
    std::string error;
    const auto font = parse_jhf("12345" + count + "JZ" + pairs + "\n", error);
    ASSERT_TRUE(font) << c.pairs << ": " << error;
    const auto* g = font->glyph(' ');
    ASSERT_NE(g, nullptr);
    std::vector<std::vector<std::pair<int, int>>> got;
    for (const auto& stroke : g->strokes) {
      got.emplace_back();
      for (const auto& p : stroke) got.back().emplace_back(p.x, p.y);
    }
    EXPECT_EQ(got, c.strokes) << c.pairs;
  }
}

TEST(Hershey, DamagedFilesAreErrorsWithTheLine) {
  const struct {
    const char* name;
    std::string text;
    const char* expect;
  } cases[] = {
      {"empty", "", "no glyphs"},
      {"blank lines only", "\n\n  \n", "no glyphs"},
      {"count not a number", "12345  xJZ\n", "line 1"},
      {"count zero", "12345  0\n", "line 1"},
      {"header too short", "12345  1JZ\n123\n", "line 2"},
      {"pairs cut short", "12345  1JZ\n12346  9MWRFRT\n", "line 2"},
      {"control character in the pairs", std::string("12345  2JZR\x01\n"), "line 1"},
      {"byte above the printable range", std::string("12345  2JZR\xC3\n"), "line 1"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_jhf(c.text, error)) << c.name;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Hershey, TheSystemComplexFontHoldsEveryPrintableCharacter) {
  std::string error;
  const auto font = pc::machine::load_jhf(std::string(kSystemFontDir) + "/rowmand.jhf", error);
  ASSERT_TRUE(font) << error;
  for (int c = 32; c <= 126; ++c) EXPECT_NE(font->glyph(static_cast<unsigned char>(c)), nullptr) << c;
  // 'H': capitals stand from -12 to the baseline at 9.
  int top = 100, bottom = -100;
  for (const auto& s : font->glyph('H')->strokes)
    for (const auto& p : s) {
      top = std::min(top, int{p.y});
      bottom = std::max(bottom, int{p.y});
    }
  EXPECT_EQ(top, -12);
  EXPECT_EQ(bottom, 9);
}

TEST(Hershey, MissingFileIsAnErrorNamingIt) {
  std::string error;
  EXPECT_FALSE(pc::machine::load_jhf("/nonexistent/rowmand.jhf", error));
  EXPECT_NE(error.find("/nonexistent/rowmand.jhf"), std::string::npos) << error;
}

// The fonts built into the program are the build's parse of the text kept beside them:
// every glyph's bounds and every stroke's points, as the reader gives them now.
TEST(Hershey, EachBuiltInFontIsItsKeptTextParsed) {
  const auto fonts = pc::machine::builtin_stroked_fonts();
  ASSERT_EQ(fonts.size(), 7u);
  for (const pc::machine::BuiltinStrokedFont& b : fonts) {
    SCOPED_TRACE(b.file);
    std::string error;
    const auto parsed = parse_jhf(std::string(b.text), error);
    ASSERT_TRUE(parsed) << error;
    const HersheyFont built = pc::machine::builtin_font(b);
    for (std::size_t i = 0; i < built.glyphs.size(); ++i) {
      const auto& want = parsed->glyphs[i];
      const auto& got = built.glyphs[i];
      ASSERT_EQ(got.present, want.present) << i;
      EXPECT_EQ(got.left, want.left) << i;
      EXPECT_EQ(got.right, want.right) << i;
      ASSERT_EQ(got.strokes.size(), want.strokes.size()) << i;
      for (std::size_t k = 0; k < want.strokes.size(); ++k) {
        ASSERT_EQ(got.strokes[k].size(), want.strokes[k].size()) << i << " stroke " << k;
        for (std::size_t q = 0; q < want.strokes[k].size(); ++q) {
          EXPECT_EQ(got.strokes[k][q].x, want.strokes[k][q].x);
          EXPECT_EQ(got.strokes[k][q].y, want.strokes[k][q].y);
        }
      }
    }
  }
}

}  // namespace
