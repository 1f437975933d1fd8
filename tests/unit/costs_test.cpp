// The machine profiles: selection by name, how the profiles stand to each other, and
// the figures that set the game's pace staying consistent with one another.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "clock/costs.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "clock/vclock.h"
#include "machine/machine.h"

namespace pc::machine {
namespace {

constexpr const char* kProfileNames[] = {"default", "486", "slow", "instant"};

class CostsTest : public ::testing::Test {
 protected:
  ScopedMachine machine_;
};

// Every figure of a table, read from its bytes: all the fields after the name, so a
// field added later is covered by the relations below without being listed here.
constexpr std::size_t kFirstFigure = offsetof(CostTable, port_access_us);
static_assert(std::is_standard_layout_v<CostTable>);
static_assert(kFirstFigure == sizeof(const char*), "the figures follow the name");
static_assert((sizeof(CostTable) - kFirstFigure) % sizeof(double) == 0, "every figure is a double");
constexpr std::size_t kFigures = (sizeof(CostTable) - kFirstFigure) / sizeof(double);

std::vector<double> fields(const CostTable& t) {
  std::vector<double> out(kFigures);
  std::memcpy(out.data(), reinterpret_cast<const unsigned char*>(&t) + kFirstFigure, kFigures * sizeof(double));
  return out;
}

TEST_F(CostsTest, TheFiguresReadFromTheBytesAreTheFields) {
  // The reading above sees the named fields where they are (a check of the reading).
  const CostTable& c = costs();
  const std::vector<double> f = fields(c);
  ASSERT_GE(f.size(), 12u);
  EXPECT_EQ(f.front(), c.port_access_us);
  EXPECT_EQ(f[1], c.sound_call_us);
  EXPECT_EQ(f.back(), c.call_us);
}

TEST_F(CostsTest, ProfilesAreChosenByName) {
  for (const char* name : kProfileNames) {
    ASSERT_TRUE(select_costs(name)) << name;
    EXPECT_STREQ(costs().name, name);
    EXPECT_NE(cost_profile_names().find(name), std::string::npos) << name;
  }
  select_costs("486");
  for (const char* bad : {"", "Default", "386", "instant "}) {
    EXPECT_FALSE(select_costs(bad)) << bad;
    EXPECT_STREQ(costs().name, "486") << "a refused name keeps the profile in force";
  }
}

TEST_F(CostsTest, TheProfilesStandInOrder) {
  select_costs("default");
  const std::vector<double> d = fields(costs());
  select_costs("slow");
  const std::vector<double> slow = fields(costs());
  select_costs("486");
  const CostTable& fast = costs();
  const std::vector<double> f = fields(fast);
  for (std::size_t n = 0; n < d.size(); ++n) {
    EXPECT_GT(d[n], 0.0) << "field " << n;
    EXPECT_GE(slow[n], d[n]) << "field " << n;
    EXPECT_LE(f[n], d[n]) << "field " << n;
  }
  // The local-bus card writes memory at about 0.3 x; the ports are the same ISA ports.
  select_costs("default");
  const CostTable& def = costs();
  EXPECT_NEAR(fast.span_byte_us / def.span_byte_us, 0.3, 0.05);
  EXPECT_NEAR(fast.clear_screen_us / def.clear_screen_us, 0.3, 0.05);
  EXPECT_DOUBLE_EQ(fast.port_access_us, def.port_access_us);

  select_costs("instant");
  const CostTable& instant = costs();
  for (double v : {instant.primitive_call_us, instant.pixel_us, instant.span_call_us, instant.span_byte_us,
                   instant.clear_screen_us, instant.scroll_screen_us, instant.text_cell_us, instant.sound_call_us})
    EXPECT_EQ(v, 0.0);
  // A loop that only polls must still move time on.
  EXPECT_GT(instant.key_poll_us, 0.0);
}

TEST_F(CostsTest, WholeScreenFiguresFollowThePerByteRate) {
  // 640 x 480 in four planes is 38 400 bytes a plane: a clear writes each once, the
  // console's scroll reads and writes each through the latches.
  for (const char* name : {"default", "486", "slow"}) {
    select_costs(name);
    const CostTable& c = costs();
    EXPECT_NEAR(c.clear_screen_us, 38400 * c.span_byte_us, 0.05 * c.clear_screen_us) << name;
    EXPECT_NEAR(c.scroll_screen_us, 2 * 38400 * c.span_byte_us, 0.05 * c.scroll_screen_us) << name;
  }
}

TEST_F(CostsTest, DelaysTakeTheirTimeOnEveryMachine) {
  for (const char* name : kProfileNames) {
    machine_.renew();
    select_costs(name);
    pc::delay(20);
    pc::delay(65535);
    EXPECT_EQ(now_ns(), (20ULL + 65535ULL) * 1'000'000ULL) << name;
  }
}

TEST_F(CostsTest, ToneLoopsTakeTheirCallsTime) {
  // The final explosion's noise: 300 000 tone changes at ~8 us, about 2.4 s of sound.
  select_costs("default");
  for (int n = 0; n < 300000; ++n) pc::sound(static_cast<std::uint16_t>(100 + n % 3000));
  pc::nosound();
  EXPECT_NEAR(now_ms(), 2400.0, 100.0);

  machine_.renew();
  select_costs("instant");
  for (int n = 0; n < 1000; ++n) pc::sound(static_cast<std::uint16_t>(100 + n));
  EXPECT_EQ(now_ns(), 0u);
}

}  // namespace
}  // namespace pc::machine
