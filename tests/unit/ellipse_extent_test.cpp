// The ellipse row extent: the largest x of a row inside the ellipse, exact for every
// radius, on both sides of the size where the arithmetic changes width.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "graphics/conics.h"

namespace {

using i128 = __int128;

// Whether (x, y) lies inside the ellipse of radii rx, ry by the rasteriser's rule:
// 4 x^2 (2ry+1)^2 <= (2rx+1)^2 ((2ry+1)^2 - 4 y^2), worked out in 128 bits.
bool inside(int rx, int ry, std::int64_t x, int y) {
  const i128 a = static_cast<i128>(2 * static_cast<std::int64_t>(rx) + 1) * (2 * static_cast<std::int64_t>(rx) + 1);
  const i128 b = static_cast<i128>(2 * static_cast<std::int64_t>(ry) + 1) * (2 * static_cast<std::int64_t>(ry) + 1);
  return static_cast<i128>(4) * x * x * b <= a * (b - static_cast<i128>(4) * y * y);
}

TEST(EllipseRowExtent, LargestXInsideForSmallAndHugeRadii) {
  const int radii[] = {0, 1, 2, 7, 20, 80, 1100, 16382, 16383, 16384, 20000, 32767};
  for (int rx : radii) {
    for (int ry : radii) {
      for (int y : {0, 1, ry / 3, ry / 2, ry - 1, ry, ry + 1, -ry, -(ry / 2)}) {
        SCOPED_TRACE(testing::Message() << "rx " << rx << " ry " << ry << " y " << y);
        const int x = pc::machine::ellipse_row_extent(rx, ry, y);
        if (!inside(rx, ry, 0, y)) {
          EXPECT_EQ(x, -1) << "a row outside the ellipse";
          continue;
        }
        ASSERT_GE(x, 0);
        EXPECT_TRUE(inside(rx, ry, x, y));
        EXPECT_FALSE(inside(rx, ry, x + 1, y));
      }
    }
  }
}

TEST(EllipseRowExtent, TheKeptTableOfEachRadiiGivesTheSameExtents) {
  auto check = [](int rx, int ry) {
    const int* t = pc::machine::ellipse_row_table(rx, ry);
    ASSERT_NE(t, nullptr) << rx << " " << ry;
    for (int y = 0; y <= ry + 1; ++y)
      ASSERT_EQ(t[y], pc::machine::ellipse_row_extent(rx, ry, y)) << "rx " << rx << " ry " << ry << " y " << y;
  };
  for (int rx = 0; rx <= 120; ++rx)
    for (int ry = 0; ry <= 120; ++ry) check(rx, ry);
  std::mt19937 rng(18);
  std::uniform_int_distribution<int> radius(0, 4096);
  for (int i = 0; i < 400; ++i) check(radius(rng), radius(rng));
  for (int r : {4095, 4096}) check(r, 1), check(1, r), check(r, r);
  // Radii taken again after others filled the slots still give their own table.
  check(80, 40);
  EXPECT_EQ(pc::machine::ellipse_row_table(4097, 10), nullptr);
  EXPECT_EQ(pc::machine::ellipse_row_table(10, 4097), nullptr);
}

}  // namespace
