// sound() and nosound(): what reaches the timer, the timeline, the clock and the trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "clock/costs.h"
#include "platform/speaker.h"
#include "speaker/timeline.h"
#include "trace/trace_writer.h"
#include "clock/vclock.h"
#include "machine/machine.h"

namespace pc::machine {
namespace {

std::vector<SpeakerEvent> events() {
  std::vector<SpeakerEvent> out;
  speaker_timeline().copy(0, 1 << 20, out);
  return out;
}

class SpeakerCalls : public testing::Test {
 protected:
  ScopedMachine machine_;
};

TEST_F(SpeakerCalls, FrequenciesProgramTheTimersDivisorAndEighteenOrLessChangeNothing) {
  // The call sequences of the game's sweeps: what is left on the timeline.
  struct Case {
    const char* what;
    std::vector<int> calls;                // frequency, or -1 for nosound()
    std::vector<std::uint16_t> divisors;   // resulting events (0: gate off)
  };
  const Case cases[] = {
      {"18 Hz and 0 Hz do nothing", {18, 0, 1, 10}, {}},
      {"the hum: 0, 1500, 3000", {0, 1500, 3000}, {795, 397}},
      {"19 Hz is the lowest tone", {19}, {62799}},
      {"the highest argument", {65535}, {18}},
      {"a tone survives sound(18) and sound(0)", {551, 18, 0, 12}, {2165}},
      {"nosound when silent changes nothing", {-1, -1}, {}},
      {"tone then silence twice", {1000, -1, -1}, {1193, 0}},
      {"the same tone again restarts the count", {440, 440}, {2711, 2711}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    machine_.renew();
    for (int hz : c.calls) {
      if (hz < 0)
        pc::nosound();
      else
        pc::sound(static_cast<std::uint16_t>(hz));
    }
    std::vector<std::uint16_t> got;
    for (const SpeakerEvent& e : events()) got.push_back(e.divisor);
    EXPECT_EQ(got, c.divisors);
  }
}

TEST_F(SpeakerCalls, EachCallTakesItsTimeAndEventsCarryTheirStartTime) {
  const CostTable& cost = costs();
  pc::sound(3000);
  const std::uint64_t after_sound = now_ns();
  EXPECT_EQ(after_sound, static_cast<std::uint64_t>(cost.sound_call_us * 1000 + 0.5));
  pc::sound(10);  // the routine's own test still costs the call
  const std::uint64_t after_low = now_ns();
  EXPECT_GT(after_low, after_sound);
  EXPECT_LT(after_low - after_sound, after_sound);
  pc::nosound();
  EXPECT_EQ(now_ns() - after_low, static_cast<std::uint64_t>(cost.nosound_call_us * 1000 + 0.5));
  const auto ev = events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].t_ns, 0u);
  EXPECT_EQ(ev[1].t_ns, after_low);
  EXPECT_FALSE(speaker_state().gate_on);
}

TEST_F(SpeakerCalls, TraceRecordsEveryEffectiveChange) {
  const std::string path = testing::TempDir() + "speaker_calls_trace.jsonl";
  std::string error;
  ASSERT_TRUE(trace_open(path, TraceSettings{true, false}, error)) << error;
  pc::sound(0);
  pc::sound(1500);
  pc::sound(3000);
  pc::sound(18);
  pc::nosound();
  pc::nosound();
  pc::sound(3000);
  trace_close();
  std::ifstream in(path);
  std::vector<std::string> hz;
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find("\"hz\":");
    ASSERT_NE(at, std::string::npos) << line;
    hz.push_back(line.substr(at + 5, line.find_first_of(",}", at) - at - 5));
  }
  EXPECT_EQ(hz, (std::vector<std::string>{"1500", "3000", "0", "3000"}));
  std::remove(path.c_str());
}

TEST_F(SpeakerCalls, TimelineKeepsTimeInOrderAndDiscardsOnlyWhenAsked) {
  SpeakerTimeline t;
  t.append({500, 100});
  t.append({400, 200});  // earlier than the last: taken at the last one's time
  std::vector<SpeakerEvent> out;
  t.copy(0, 10, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].t_ns, 500u);

  // Three chunks' worth of events; the kept timeline never drops any.
  for (std::uint64_t n = 0; n < 40000; ++n) t.append({1000 + n, 300});
  t.discard_before(30000);
  EXPECT_EQ(t.begin_index(), 0u);
  t.set_keep_all(false);
  t.discard_before(30000);
  EXPECT_GT(t.begin_index(), 0u);
  EXPECT_LE(t.begin_index(), 30000u);
  // A copy from a discarded index starts at the oldest event still held.
  const std::uint64_t first = t.copy(0, 5, out);
  EXPECT_EQ(first, t.begin_index());
  EXPECT_EQ(out.front().t_ns, 1000 + first - 2);
  // Discarding everything read so far still leaves room to append.
  t.discard_before(t.end_index());
  t.append({99999, 18});
  t.copy(t.end_index() - 1, 5, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].divisor, 18);
}

TEST_F(SpeakerCalls, WithNobodyListeningTheCallsStoreNothingButKeepTheirStateAndTime) {
  SpeakerTimeline& t = speaker_timeline();
  t.store_only_for_readers();
  EXPECT_FALSE(t.listening());
  const double before_ms = now_ms();
  pc::sound(440);
  EXPECT_TRUE(speaker_state().gate_on);
  EXPECT_EQ(speaker_state().hz, 440u);
  pc::nosound();
  EXPECT_FALSE(speaker_state().gate_on);
  EXPECT_NEAR(now_ms() - before_ms, (costs().sound_call_us + costs().nosound_call_us) / 1000.0, 1e-6);
  EXPECT_EQ(t.end_index(), 0u);
  EXPECT_TRUE(events().empty());
  {
    // While two readers hold it, and while the second alone does, the timeline takes
    // the calls; with neither, it stops again.
    SpeakerTimeline::Reader first(t);
    pc::sound(1000);
    {
      SpeakerTimeline::Reader second(t);
      pc::sound(2000);
    }
    pc::nosound();
    ASSERT_EQ(events().size(), 3u);
    EXPECT_EQ(events()[0].divisor, timer_divisor(1000));
    EXPECT_EQ(events()[1].divisor, timer_divisor(2000));
    EXPECT_EQ(events()[2].divisor, 0);
  }
  EXPECT_FALSE(t.listening());
  pc::sound(3000);
  EXPECT_EQ(events().size(), 3u);
  // A fresh machine, told nothing of its readers, stores everything.
  machine_.renew();
  EXPECT_TRUE(speaker_timeline().listening());
}

}  // namespace
}  // namespace pc::machine
