// The one machine: every service's state belongs to the machine current on the thread,
// so two machines in two threads share nothing, a fresh machine starts as the PC does,
// and two runs of the program in one process start alike.
#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "clock/costs.h"
#include "clock/vclock.h"
#include "console/text_console.h"
#include "graphics/screen.h"
#include "keyboard/key_queue.h"
#include "machine/machine.h"
#include "machine/options.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/random.h"
#include "platform/speaker.h"
#include "run/command_line.h"
#include "screen_picture.h"
#include "speaker/timeline.h"

namespace pc::machine {
namespace {

// What one thread's machine shows after its own steps.
struct Seen {
  std::uint64_t now_ns = 0;
  std::vector<int> randoms;
  int lit = 0;
  int upper_lit = 0;
  int colour_at_left = -1;
  std::string keys;
  std::vector<std::uint16_t> divisors;
  int text_colour = 0;
  std::string profile;
};

// One machine's steps, each followed by a meeting with the other thread, so that the
// two machines' calls interleave. Each thread uses its own figures.
Seen steps(int n, std::barrier<>& meet) {
  ScopedMachine machine;
  Seen seen;
  select_costs(n == 0 ? "instant" : "slow");
  meet.arrive_and_wait();
  pc::srand(n == 0 ? 7u : 12345u);
  meet.arrive_and_wait();
  for (int k = 0; k < 4; ++k) {
    seen.randoms.push_back(pc::random(1000));
    meet.arrive_and_wait();
  }
  int driver = pc::DETECT, mode = 0;
  pc::initgraph(&driver, &mode, "");
  meet.arrive_and_wait();
  pc::setcolor(n == 0 ? 4 : 9);
  pc::rectangle(300, 220, 300 + 10 * (n + 1), 260);
  meet.arrive_and_wait();
  // Stroked text and a filled ellipse above the outline, in figures of each thread's own.
  pc::settextstyle(n == 0 ? 1 : 3, 0, 2);
  pc::outtextxy(20, 20, n == 0 ? "Stage" : "Score");
  pc::outtextxy(20, 20, n == 0 ? "Stage" : "Score");
  meet.arrive_and_wait();
  pc::setfillstyle(pc::SOLID_FILL, n == 0 ? 2 : 5);
  pc::fillellipse(100 + 200 * n, 120, 20 + 5 * n, 10 + 3 * n);
  meet.arrive_and_wait();
  push_key(static_cast<std::uint8_t>(n == 0 ? 'a' : 'z'));
  meet.arrive_and_wait();
  push_key(static_cast<std::uint8_t>(n == 0 ? 'b' : 'y'));
  meet.arrive_and_wait();
  pc::sound(n == 0 ? 440 : 1000);
  meet.arrive_and_wait();
  pc::textcolor(n == 0 ? 2 : 12);
  meet.arrive_and_wait();
  pc::delay(n == 0 ? 100 : 250);
  meet.arrive_and_wait();

  seen.now_ns = now_ns();
  seen.lit = harness::count_lit();
  seen.upper_lit = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) seen.upper_lit += screen().at(x, y) != 0;
  seen.colour_at_left = screen().at(300, 240);
  while (key_waiting()) seen.keys += static_cast<char>(pop_key_byte());
  std::vector<SpeakerEvent> events;
  speaker_timeline().copy(0, 100, events);
  for (const SpeakerEvent& e : events) seen.divisors.push_back(e.divisor);
  seen.text_colour = text_console_colour();
  seen.profile = costs().name;
  return seen;
}

// The same steps alone on one thread: what the thread's machine must show.
Seen alone(int n) {
  std::barrier<> meet(1);
  return steps(n, meet);
}

TEST(Machine, TwoMachinesInTwoThreadsShareNoState) {
  const Seen expected[2] = {alone(0), alone(1)};
  // The figures differ between the two, so a shared state could not give both.
  ASSERT_NE(expected[0].randoms, expected[1].randoms);
  ASSERT_NE(expected[0].now_ns, expected[1].now_ns);
  EXPECT_EQ(expected[0].keys, "ab");
  EXPECT_EQ(expected[1].keys, "zy");
  EXPECT_EQ(expected[0].divisors, std::vector<std::uint16_t>{2711});  // 1193182 / 440
  EXPECT_EQ(expected[1].divisors, std::vector<std::uint16_t>{1193});
  ASSERT_GT(expected[0].upper_lit, 0);
  ASSERT_NE(expected[0].upper_lit, expected[1].upper_lit);
  // Below them: the outline of 11 x 41 (21 x 41) pixels.
  EXPECT_EQ(expected[0].lit - expected[0].upper_lit, 2 * 11 + 2 * 41 - 4);
  EXPECT_EQ(expected[1].lit - expected[1].upper_lit, 2 * 21 + 2 * 41 - 4);
  EXPECT_EQ(expected[0].colour_at_left, 4);
  EXPECT_EQ(expected[1].colour_at_left, 9);
  // "instant" costs nothing but the delay; "slow" adds its calls' time.
  EXPECT_EQ(expected[0].now_ns, 100'000'000u);
  EXPECT_GT(expected[1].now_ns, 250'000'000u);

  for (int round = 0; round < 20; ++round) {
    std::barrier<> meet(2);
    Seen seen[2];
    std::thread first([&] { seen[0] = steps(0, meet); });
    std::thread second([&] { seen[1] = steps(1, meet); });
    first.join();
    second.join();
    for (int n = 0; n < 2; ++n) {
      SCOPED_TRACE("thread " + std::to_string(n) + ", round " + std::to_string(round));
      EXPECT_EQ(seen[n].now_ns, expected[n].now_ns);
      EXPECT_EQ(seen[n].randoms, expected[n].randoms);
      EXPECT_EQ(seen[n].lit, expected[n].lit);
      EXPECT_EQ(seen[n].upper_lit, expected[n].upper_lit);
      EXPECT_EQ(seen[n].colour_at_left, expected[n].colour_at_left);
      EXPECT_EQ(seen[n].keys, expected[n].keys);
      EXPECT_EQ(seen[n].divisors, expected[n].divisors);
      EXPECT_EQ(seen[n].text_colour, expected[n].text_colour);
      EXPECT_EQ(seen[n].profile, expected[n].profile);
    }
  }
}

TEST(Machine, AFreshMachineStartsAsThePcDoesAndTheOneBeforeComesBack) {
  ScopedMachine used;
  select_costs("slow");
  pc::srand(99);
  pc::delay(40);
  push_key('q');
  pc::sound(500);
  pc::textcolor(14);
  Options o;
  o.seed = 5;
  set_options(o);
  {
    ScopedMachine fresh;
    EXPECT_EQ(now_ns(), 0u);
    EXPECT_EQ(deadline_ns(), UINT64_MAX);
    EXPECT_FALSE(key_waiting());
    EXPECT_FALSE(speaker_state().gate_on);
    EXPECT_EQ(speaker_timeline().end_index(), 0u);
    EXPECT_EQ(text_console_colour(), 7);
    EXPECT_STREQ(costs().name, "default");
    EXPECT_FALSE(options().seed.has_value());
    EXPECT_FALSE(screen().graphics_mode);
    // rand() before any srand: the library's state starts at 1.
    const int first = pc::rand();
    pc::srand(1);
    EXPECT_EQ(first, pc::rand());
  }
  // The used machine is current again, as it was left.
  EXPECT_GE(now_ns(), 40'000'000u);
  EXPECT_LT(now_ns(), 41'000'000u);
  EXPECT_TRUE(key_waiting());
  EXPECT_TRUE(speaker_state().gate_on);
  EXPECT_EQ(text_console_colour(), 14);
  EXPECT_STREQ(costs().name, "slow");
  EXPECT_EQ(options().seed, 5u);
}

// A game for run_program that notes what the run's machine showed at its start.
struct RunStart {
  std::uint64_t now_ns;
  bool key_waiting;
  int first_random;
};
std::vector<RunStart> g_starts;

void noting_game() {
  g_starts.push_back(RunStart{now_ns(), key_waiting(), 0});
  pc::randomize();
  g_starts.back().first_random = pc::random(30000);
  // Leave the machine used: time spent, a tone on, a key queued, graphics mode.
  int driver = pc::DETECT, mode = 0;
  pc::initgraph(&driver, &mode, "");
  pc::sound(800);
  push_key('k');
  pc::delay(500);
}

TEST(Machine, TwoRunsOfTheProgramInOneProcessStartAlike) {
  std::string a0 = "vantu6", a1 = "--headless", a2 = "--seed", a3 = "17";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
  g_starts.clear();
  EXPECT_EQ(run_program(4, argv, noting_game), 0);
  EXPECT_EQ(run_program(4, argv, noting_game), 0);
  ASSERT_EQ(g_starts.size(), 2u);
  for (const RunStart& s : g_starts) {
    EXPECT_EQ(s.now_ns, 0u);
    EXPECT_FALSE(s.key_waiting);
  }
  EXPECT_EQ(g_starts[0].first_random, g_starts[1].first_random);
}

}  // namespace
}  // namespace pc::machine
