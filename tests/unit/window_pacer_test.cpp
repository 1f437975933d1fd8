// Pacing the modelled PC against the wall clock: the refresh instants of the
// graphics mode, sleeping when ahead, catching up when a little behind, and giving
// up a long stall instead of racing through it.
#include <gtest/gtest.h>

#if __has_include(<SDL.h>)
#include "clock/pacer.h"

#include <cstdint>

namespace pc::machine {
namespace {

using namespace std::chrono_literals;
using Clock = Pacer::Clock;

TEST(RefreshInstants, FollowTheGraphicsModesRate) {
  struct Case {
    std::uint64_t now_ns, next_ns;
  };
  const Case cases[] = {
      {0, 16'683'350},                  // 1e9 / 59.94 = 16 683 350.02 ns
      {16'683'349, 16'683'350},
      {16'683'350, 33'366'700},         // strictly after: a present at the instant moves on
      {33'366'700, 50'050'050},
      {999'999'999'999, 1'000'000'000'000},  // 59 940 refreshes make exactly 1000 s
  };
  for (const Case& c : cases) EXPECT_EQ(next_refresh_ns(c.now_ns), c.next_ns) << c.now_ns;
}

TEST(RefreshInstants, KeepTheirRateOverAnHour) {
  // No drift from rounding: 215 784 refreshes in 3600 s.
  std::uint64_t t = 0;
  int n = 0;
  while (t < 3600ULL * 1'000'000'000ULL) {
    const std::uint64_t next = next_refresh_ns(t);
    ASSERT_GT(next, t);
    ASSERT_LE(next - t, 16'683'351u);
    t = next;
    ++n;
  }
  EXPECT_EQ(n, 215'784);
}

TEST(Pacer, MapsVirtualTimeToWallTimeBothWays) {
  Pacer p;
  const Clock::time_point w0 = Clock::now();
  p.anchor(w0, 5'000'000'000ULL);
  EXPECT_EQ(p.wall_for(5'000'000'000ULL), w0);
  EXPECT_EQ(p.wall_for(5'250'000'000ULL), w0 + 250ms);
  EXPECT_EQ(p.virt_for(w0 + 1s), 6'000'000'000ULL);
  EXPECT_EQ(p.virt_for(w0 - 6s), 0u) << "before the clock's origin";
}

TEST(Pacer, SleepsWhenAheadRunsOnWhenALittleBehindGivesUpAStall) {
  Pacer p(100'000'000ULL);  // 100 ms of lag allowed
  const Clock::time_point w0 = Clock::now();
  p.anchor(w0, 0);

  // Ahead of the wall clock: sleep until the wall reaches virtual time.
  auto until = p.sync(40'000'000ULL, w0 + 10ms);
  ASSERT_TRUE(until.has_value());
  EXPECT_EQ(*until, w0 + 40ms);

  // A little behind: no sleep, and the anchor stays, so the game catches up.
  EXPECT_FALSE(p.sync(50'000'000ULL, w0 + 120ms).has_value());
  EXPECT_EQ(p.reanchor_count(), 0);
  EXPECT_EQ(p.wall_for(200'000'000ULL), w0 + 200ms);

  // Far behind (a stall of the host): virtual time now happens now, no burst to catch up.
  EXPECT_FALSE(p.sync(300'000'000ULL, w0 + 900ms).has_value());
  EXPECT_EQ(p.reanchor_count(), 1);
  EXPECT_EQ(p.given_up_ns(), 600'000'000ULL);
  EXPECT_EQ(p.wall_for(300'000'000ULL), w0 + 900ms);
  until = p.sync(316'000'000ULL, w0 + 901ms);
  ASSERT_TRUE(until.has_value());
  EXPECT_EQ(*until, w0 + 916ms);
}

}  // namespace
}  // namespace pc::machine
#endif
