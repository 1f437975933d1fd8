// The run-time library's generator: known first values, random(n) for every sign of n,
// and randomize taking --seed. Expected values were worked out by hand from the
// generator's rule (state * 22695477 + 1, bits 16..30), not by calling it.
#include <gtest/gtest.h>

#include <vector>

#include "run/command_line.h"
#include "platform/random.h"

namespace pc {
namespace {

TEST(Random, FirstValuesForKnownSeeds) {
  struct Case {
    unsigned seed;
    std::vector<int> first;
  };
  const Case cases[] = {
      {1, {346, 130, 10982, 1090, 11656}},
      {12345, {15301, 24996, 10921}},
  };
  for (const Case& c : cases) {
    srand(c.seed);
    for (std::size_t n = 0; n < c.first.size(); ++n) EXPECT_EQ(rand(), c.first[n]) << "seed " << c.seed << " #" << n;
  }
}

TEST(Random, RandomScalesTheDrawAndTruncatesTowardZero) {
  // Seed 7 draws 2424, 31604, 10557, 7276, 9515, 12651, 14927 in turn.
  struct Case {
    int n;
    int expected;
  };
  const Case cases[] = {
      {10, 0},     // 24240 / 32768
      {-10, -9},   // -316040 / 32768 = -9.6, toward zero
      {0, 0},
      {1, 0},
      {-1, 0},
      {640, 247},  // 8096640 / 32768 = 247.09
      {-3, -1},    // -44781 / 32768 = -1.37
  };
  srand(7);
  for (const Case& c : cases) EXPECT_EQ(random(c.n), c.expected) << "random(" << c.n << ")";
}

TEST(Random, RandomStaysInItsRangeForEverySign) {
  srand(99);
  for (int n : {1, 2, 3, 7, 640, 32767, -1, -2, -640, -32768}) {
    for (int draw = 0; draw < 2000; ++draw) {
      const int r = random(n);
      if (n > 0) {
        ASSERT_GE(r, 0) << n;
        ASSERT_LE(r, n - 1) << n;
      } else {
        ASSERT_GE(r, n + 1) << n;
        ASSERT_LE(r, 0) << n;
      }
    }
  }
  for (int draw = 0; draw < 100; ++draw) ASSERT_EQ(random(0), 0);
}

TEST(Random, RandomizeTakesTheSeedOption) {
  machine::Options o;
  o.seed = 12345;
  machine::set_options(o);
  srand(1);
  randomize();
  EXPECT_EQ(rand(), 15301);
  machine::set_options(machine::Options{});
}

}  // namespace
}  // namespace pc
