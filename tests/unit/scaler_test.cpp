// The picture's area on a screen and its scaling, the window's and the page's: the 4:3
// area for each mode and window size, whole-factor blocks in sharp and integer, sharp
// as area coverage at the scales of laptops and larger screens (every picture pixel a
// solid block, a mixed pixel only where one output pixel straddles two picture pixels,
// mixed by the shares it covers), nearest neighbour's unmixed colours, the text
// screen's size in the same area, and changed rows redone exactly as a whole redraw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "graphics/scaler.h"

namespace pc::machine {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// Colour 0 black, every other index white: mixed pixels are the greys between.
void two_colours(std::uint32_t lut[16]) {
  for (int c = 0; c < 16; ++c) lut[c] = c == 0 ? 0 : kWhite;
}

// A picture from rows of '.' (0) and '#' (15).
std::vector<std::uint8_t> picture(const std::vector<std::string>& rows) {
  std::vector<std::uint8_t> px;
  for (const std::string& r : rows)
    for (char c : r) px.push_back(c == '#' ? 15 : 0);
  return px;
}

// The output as rows: '.' black, '#' white, '+' anything between.
std::vector<std::string> rows_of(const std::vector<std::uint32_t>& out, int w, int h) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string r;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = out[static_cast<std::size_t>(y) * w + x];
      r += p == 0 ? '.' : p == kWhite ? '#' : '+';
    }
    rows.push_back(r);
  }
  return rows;
}

std::vector<std::uint32_t> scale_whole(Scaling s, const std::vector<std::uint8_t>& src, int sw, int sh, int dw,
                                       int dh) {
  Scaler scaler;
  scaler.configure(s, sw, sh, dw, dh);
  std::uint32_t lut[16];
  two_colours(lut);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(dw) * dh, 0x123456);
  int first = 0, last = 0;
  scaler.scale_rows(src.data(), lut, 0, sh - 1, out.data(), dw, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, dh - 1);
  return out;
}

TEST(Scaler, TheAreaIsTheLargest43FitOrAWholeFactor) {
  struct Case {
    Scaling s;
    int w, h;
    Area want;
  };
  const Case cases[] = {
      {Scaling::sharp, 1366, 768, {171, 0, 1024, 768}},     // a laptop's screen: the whole height
      {Scaling::nearest, 1366, 768, {171, 0, 1024, 768}},
      {Scaling::integer, 1366, 768, {363, 144, 640, 480}},  // 768 / 480 is no whole 2
      {Scaling::sharp, 1920, 1080, {240, 0, 1440, 1080}},
      {Scaling::integer, 1920, 1080, {320, 60, 1280, 960}},
      {Scaling::sharp, 640, 480, {0, 0, 640, 480}},
      {Scaling::sharp, 800, 1000, {0, 200, 800, 600}},      // taller than 4:3: the width decides
      {Scaling::integer, 320, 240, {0, 0, 320, 240}},       // below one whole factor: shrunk, never cropped
  };
  for (const Case& c : cases)
    EXPECT_EQ(picture_area(c.s, c.w, c.h), c.want) << static_cast<int>(c.s) << " in " << c.w << "x" << c.h;
}

TEST(Scaler, WholeFactorsAreBlocksInEveryMode) {
  const auto src = picture({"#..", ".#.", "..#"});
  const std::vector<std::string> want = {"##....", "##....", "..##..", "..##..", "....##", "....##"};
  for (Scaling s : {Scaling::sharp, Scaling::integer, Scaling::nearest})
    EXPECT_EQ(rows_of(scale_whole(s, src, 3, 3, 6, 6), 6, 6), want) << static_cast<int>(s);
}

TEST(Scaler, SharpMixesOnlyWherePixelsMeetAndNearestNever) {
  // Two pixels to five: sharp enlarges by 2 and resamples, so each source pixel keeps
  // two whole columns and the one column between them is mixed; nearest gives one
  // pixel two columns and the other three.
  const auto src = picture({"#."});
  EXPECT_EQ(rows_of(scale_whole(Scaling::sharp, src, 2, 1, 5, 1), 5, 1)[0], "##+..");
  EXPECT_EQ(rows_of(scale_whole(Scaling::nearest, src, 2, 1, 5, 1), 5, 1)[0], "##...");

  // A stripe picture at a large, uneven factor: every source column's run of pure
  // output is the same width give or take one, with at most one mixed column between.
  const auto stripes = picture({"#.#.#.#"});
  const std::string out = rows_of(scale_whole(Scaling::sharp, stripes, 7, 1, 100, 1), 100, 1)[0];
  std::vector<int> runs;
  int mixed = 0;
  for (std::size_t i = 0; i < out.size();) {
    if (out[i] == '+') {
      ++mixed, ++i;
      continue;
    }
    std::size_t j = i;
    while (j < out.size() && out[j] == out[i]) ++j;
    runs.push_back(static_cast<int>(j - i));
    i = j;
  }
  EXPECT_EQ(runs.size(), 7u) << out;
  EXPECT_LE(mixed, 6) << out;
  for (int r : runs) EXPECT_TRUE(r == 13 || r == 14) << out;

  // Nearest at 1.6 (640 to 1024): only the picture's own colours.
  std::vector<std::uint8_t> fine(640);
  for (int x = 0; x < 640; ++x) fine[static_cast<std::size_t>(x)] = x % 2 == 0 ? 15 : 0;
  const auto near = scale_whole(Scaling::nearest, fine, 640, 1, 1024, 1);
  for (std::uint32_t p : near) ASSERT_TRUE(p == 0 || p == kWhite);
}

// Where output pixel d (of dst) lies over the picture's pixels (of src): the first
// picture pixel it touches and how much of its width lies on it, in doubles, from the
// picture's own geometry (pixel s spans [s, s + 1), output pixel d spans
// [d * src / dst, (d + 1) * src / dst)).
struct Cover {
  int s0;
  double first_share;  // 1: wholly inside s0
};
Cover cover(int d, int src, int dst) {
  const double a = static_cast<double>(d) * src / dst, b = static_cast<double>(d + 1) * src / dst;
  const int s0 = static_cast<int>(std::floor(a));
  const double boundary = s0 + 1.0;
  return {s0, b <= boundary ? 1.0 : (boundary - a) / (b - a)};
}

TEST(Scaler, SharpIsSolidBlocksWithEdgesMixedOverOnePixelAtMost) {
  // The scales of 1280 x 800 (the page's area 928 x 696), 1366 x 768 full screen
  // (1024 x 768), 1920 x 1080 (1440 x 1080) and three times; the text screen's
  // 720 x 400 in the laptop's area too.
  struct Case {
    const char* name;
    int sw, sh, dw, dh;
  };
  const Case cases[] = {
      {"1.45", 640, 480, 928, 696},     {"1.6", 640, 480, 1024, 768},  {"2.25", 640, 480, 1440, 1080},
      {"3", 640, 480, 1920, 1440},      {"text in 1.6", 720, 400, 1024, 768},
  };
  // A picture whose every pixel differs from its right and lower neighbours, in colours
  // whose channels are all different, so that any mixing shows.
  std::uint32_t lut[16];
  for (int c = 0; c < 16; ++c)
    lut[c] = static_cast<std::uint32_t>((c * 16 + 8) << 16 | (255 - c * 13) << 8 | ((c * 7 % 16) * 16 + 3));
  std::mt19937 random(25);
  for (const Case& c : cases) {
    std::vector<std::uint8_t> src(static_cast<std::size_t>(c.sw) * c.sh);
    for (int y = 0; y < c.sh; ++y)
      for (int x = 0; x < c.sw; ++x) {
        std::uint8_t v = 0;
        do {
          v = static_cast<std::uint8_t>(random() % 16);
        } while ((x > 0 && v == src[y * c.sw + x - 1]) || (y > 0 && v == src[(y - 1) * c.sw + x]));
        src[y * c.sw + x] = v;
      }
    Scaler scaler;
    scaler.configure(Scaling::sharp, c.sw, c.sh, c.dw, c.dh);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(c.dw) * c.dh, 0x123456);
    int first = 0, last = 0;
    scaler.scale_rows(src.data(), lut, 0, c.sh - 1, out.data(), c.dw, first, last);
    std::vector<Cover> across(c.dw), down(c.dh);
    for (int x = 0; x < c.dw; ++x) across[x] = cover(x, c.sw, c.dw);
    for (int y = 0; y < c.dh; ++y) down[y] = cover(y, c.sh, c.dh);
    int wrong_inside = 0, wrong_mix = 0, mixed_columns = 0, mixed_rows = 0;
    for (int x = 0; x < c.dw; ++x) mixed_columns += across[x].first_share < 1;
    for (int y = 0; y < c.dh; ++y) mixed_rows += down[y].first_share < 1;
    for (int y = 0; y < c.dh; ++y) {
      for (int x = 0; x < c.dw; ++x) {
        const std::uint32_t got = out[static_cast<std::size_t>(y) * c.dw + x];
        const Cover cx = across[x], cy = down[y];
        auto colour = [&](int sx, int sy) { return lut[src[std::min(sy, c.sh - 1) * c.sw + std::min(sx, c.sw - 1)]]; };
        if (cx.first_share == 1 && cy.first_share == 1) {
          // Inside one picture pixel: exactly its colour.
          wrong_inside += got != colour(cx.s0, cy.s0);
          continue;
        }
        // Straddling: each channel the shares of the pixels it covers, within rounding.
        for (int shift : {0, 8, 16}) {
          auto ch = [&](int sx, int sy) { return static_cast<double>(colour(sx, sy) >> shift & 255); };
          const double want = cy.first_share * (cx.first_share * ch(cx.s0, cy.s0) + (1 - cx.first_share) * ch(cx.s0 + 1, cy.s0)) +
                              (1 - cy.first_share) *
                                  (cx.first_share * ch(cx.s0, cy.s0 + 1) + (1 - cx.first_share) * ch(cx.s0 + 1, cy.s0 + 1));
          if (std::abs(static_cast<double>(got >> shift & 255) - want) > 2.5) {
            ++wrong_mix;
            break;
          }
        }
      }
    }
    EXPECT_EQ(wrong_inside, 0) << c.name << ": pixels inside a picture pixel not of its colour";
    EXPECT_EQ(wrong_mix, 0) << c.name << ": pixels over an edge not mixed by the shares they cover";
    // One mixed column at most for each edge between two picture columns, and none
    // where an edge falls between two output columns (3: every edge on one).
    EXPECT_LT(mixed_columns, c.sw) << c.name;
    EXPECT_LT(mixed_rows, c.sh) << c.name;
    if (c.dw % c.sw == 0) {
      EXPECT_EQ(mixed_columns, 0) << c.name;
    }
  }
}

TEST(Scaler, APictureAtOnceIsTheSameAsItsRows) {
  // The one call for a whole picture (a video's frame) gives the rows' pixels.
  std::vector<std::uint8_t> src(720 * 400);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 31 / 7 % 16);
  std::uint32_t lut[16];
  for (int c = 0; c < 16; ++c) lut[c] = static_cast<std::uint32_t>(c) * 0x0F1E2Du;
  std::vector<std::uint32_t> once(1024 * 768), rows(1024 * 768);
  scale_picture(Scaling::sharp, src.data(), 720, 400, lut, once.data(), 1024, 768);
  Scaler scaler;
  scaler.configure(Scaling::sharp, 720, 400, 1024, 768);
  int first = 0, last = 0;
  for (int y = 0; y < 400; y += 50) scaler.scale_rows(src.data(), lut, y, y + 49, rows.data(), 1024, first, last);
  EXPECT_TRUE(once == rows);
}

TEST(Scaler, TheTopByteOfThePixelsIsKept) {
  // The page's pixels are R, G, B, A in memory: mixed pixels stay opaque.
  const auto src = picture({"#."});
  std::uint32_t lut[16];
  for (int c = 0; c < 16; ++c) lut[c] = 0xFF000000u | (c == 0 ? 0 : 0x00FFFFFFu);
  std::vector<std::uint32_t> out(5);
  scale_picture(Scaling::sharp, src.data(), 2, 1, lut, out.data(), 5, 1);
  for (std::uint32_t p : out) EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_EQ(out[2] & 0xFFFFFFu, 0x7F7F7Fu);  // half of each
}

TEST(Scaler, TheTextScreenFillsTheSameArea) {
  // 720 x 400 into the 1024 x 768 area: its corners reach the area's corners.
  std::vector<std::uint8_t> text(720 * 400, 0);
  text[0] = 15;
  text[720 * 400 - 1] = 15;
  for (Scaling s : {Scaling::sharp, Scaling::nearest, Scaling::integer}) {
    const auto out = scale_whole(s, text, 720, 400, 1024, 768);
    EXPECT_EQ(out.front(), kWhite) << static_cast<int>(s);
    EXPECT_EQ(out.back(), kWhite) << static_cast<int>(s);
    EXPECT_EQ(out[1024 * 384 + 512], 0u) << static_cast<int>(s);
  }
}

TEST(Scaler, ChangedRowsAreRedoneAsAWholeRedrawWouldDrawThem) {
  // 640 x 480 into 1024 x 768 (sharp mixes between rows there), one row changed.
  constexpr int kW = 640, kH = 480, kDw = 1024, kDh = 768;
  std::vector<std::uint8_t> src(kW * kH);
  for (int i = 0; i < kW * kH; ++i) src[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7 + i / kW) % 16);
  std::uint32_t lut[16];
  for (int c = 0; c < 16; ++c) lut[c] = static_cast<std::uint32_t>(c) * 0x111111u;
  for (Scaling s : {Scaling::sharp, Scaling::nearest}) {
    Scaler scaler;
    scaler.configure(s, kW, kH, kDw, kDh);
    std::vector<std::uint32_t> out(kDw * kDh);
    int first = 0, last = 0;
    scaler.scale_rows(src.data(), lut, 0, kH - 1, out.data(), kDw, first, last);
    auto changed = src;
    for (int x = 0; x < kW; ++x) changed[static_cast<std::size_t>(200 * kW + x)] = 15;
    scaler.scale_rows(changed.data(), lut, 200, 200, out.data(), kDw, first, last);
    // Row 200 covers output rows 320..321 (1.6 a row), and sharp mixes the neighbours.
    EXPECT_LE(first, 320) << static_cast<int>(s);
    EXPECT_GE(last, 321) << static_cast<int>(s);
    EXPECT_LE(last - first, 3) << static_cast<int>(s);
    Scaler fresh;
    fresh.configure(s, kW, kH, kDw, kDh);
    std::vector<std::uint32_t> whole(kDw * kDh);
    fresh.scale_rows(changed.data(), lut, 0, kH - 1, whole.data(), kDw, first, last);
    EXPECT_TRUE(out == whole) << static_cast<int>(s);
  }
}

TEST(Scaler, AChangedPartIsRedoneAsAWholeRedrawWouldDrawIt) {
  // A sprite's box changed (rows 200..211, columns 101..120, and one pixel at each
  // corner of the picture): only the output pixels over it are written, and they are
  // those of a whole redraw; what is returned holds every pixel that changed.
  struct Case {
    Scaling s;
    int sw, sh, dw, dh;
  };
  const Case cases[] = {{Scaling::sharp, 640, 480, 928, 696},  {Scaling::sharp, 640, 480, 1024, 768},
                        {Scaling::nearest, 640, 480, 1024, 768}, {Scaling::integer, 640, 480, 1280, 960},
                        {Scaling::sharp, 720, 400, 640, 480},    {Scaling::sharp, 720, 400, 1024, 768}};
  struct Part {
    int y0, y1, x0, x1;
  };
  std::uint32_t lut[16];
  for (int c = 0; c < 16; ++c) lut[c] = static_cast<std::uint32_t>(c) * 0x0F1E2Du;
  for (const Case& c : cases) {
    const Part parts[] = {{200, 211, 101, 120}, {0, 0, 0, 0}, {c.sh - 1, c.sh - 1, c.sw - 1, c.sw - 1}};
    std::vector<std::uint8_t> src(static_cast<std::size_t>(c.sw) * c.sh);
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>((i * 7 + i / c.sw) % 16);
    Scaler scaler;
    scaler.configure(c.s, c.sw, c.sh, c.dw, c.dh);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(c.dw) * c.dh);
    int first = 0, last = 0;
    scaler.scale_rows(src.data(), lut, 0, c.sh - 1, out.data(), c.dw, first, last);
    for (const Part& p : parts) {
      const auto before = out;
      for (int y = p.y0; y <= p.y1; ++y)
        for (int x = p.x0; x <= p.x1; ++x) src[static_cast<std::size_t>(y) * c.sw + x] ^= 9;
      const Area got = scaler.scale_part(src.data(), lut, p.y0, p.y1, p.x0, p.x1, out.data(), c.dw);
      std::vector<std::uint32_t> whole(out.size());
      scale_picture(c.s, src.data(), c.sw, c.sh, lut, whole.data(), c.dw, c.dh);
      EXPECT_TRUE(out == whole) << static_cast<int>(c.s) << " " << c.dw << "x" << c.dh << " part at " << p.x0 << "," << p.y0;
      int outside = 0;
      for (int y = 0; y < c.dh; ++y)
        for (int x = 0; x < c.dw; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * c.dw + x;
          const bool in = x >= got.x && x < got.x + got.w && y >= got.y && y < got.y + got.h;
          outside += !in && whole[i] != before[i];
        }
      EXPECT_EQ(outside, 0) << static_cast<int>(c.s) << " " << c.dw << "x" << c.dh;
      // Not much more than the part's own share of the output.
      EXPECT_LE(got.w, (p.x1 - p.x0 + 1) * c.dw / c.sw + 3) << c.dw;
      EXPECT_LE(got.h, (p.y1 - p.y0 + 1) * c.dh / c.sh + 3) << c.dh;
    }
  }
}

}  // namespace
}  // namespace pc::machine
