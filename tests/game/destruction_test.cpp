// The XIA's destruction: a burning with no bomb that runs its course, the reports
// in the message strip, the sinking left out at the screen's edges, the depth
// growing with the square of the pass, and the dark grey of the closing message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/random.h"
#include "png_snapshot.h"
#include "stage_trace.h"

namespace {

using stage_trace::Frame;

const std::vector<std::string> kArgs = {"--skip-opening", "--seed", "5", "--trace-text", "--max-ms", "90000"};

// Keys that walk the XIA by steps of 20 from 320, then e: the burning starts.
// They begin once the stage plays (its start takes 1.7 s) and come slower than
// the frames take them, so the type-ahead buffer never fills.
std::string walk_then_burn(char key, int steps) {
  std::string script = "wait Enter\n+2000 Space\n";
  for (int n = 0; n < steps; ++n) script += std::string("+40 ") + key + "\n";
  return script + "+300 e\n";
}

struct Strip {
  std::string s;
  long color;
};

// The messages drawn in the message strip, in order.
std::vector<Strip> strip_messages(const harness::Run& run) {
  std::vector<Strip> out;
  for (const auto& line : harness::events(run, "text")) {
    if (harness::num(line, "x") == 320 && harness::num(line, "y") == 360) {
      out.push_back({harness::field(line, "s"), harness::num(line, "color")});
    }
  }
  return out;
}

TEST(Destruction, BurningWithNoBombRunsThirtyFramesThenTheWholeSequence) {
  const auto run = harness::run_vantu6(walk_then_burn('4', 0), kArgs);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto fs = stage_trace::frames(run);
  const long m = stage_trace::frame_of_key(run, fs, 'e');
  ASSERT_GE(m, 0);
  ASSERT_EQ(static_cast<long>(fs.size()), m + 31) << "30 frames of flame, the 31st destroys the XIA";
  for (long n = m; n < m + 30; ++n) {
    EXPECT_EQ(fs[n].get("flame_anim"), 2);
    EXPECT_EQ(fs[n].get("fla"), n - m + 1);
    EXPECT_EQ(fs[n].get("quit"), 0);
  }
  const Frame& last = fs.back();
  EXPECT_EQ(last.get("quit"), 1);
  EXPECT_EQ(last.get("fla"), 0);
  EXPECT_EQ(last.get("flame_anim"), 0);
  EXPECT_EQ(last.get("flag"), 30) << "the break-up leaves its bar growth in flag";

  const auto msgs = strip_messages(run);
  ASSERT_EQ(msgs.size(), 5u + 1 + 30 + 1);
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(msgs[n].s, "XIA Damaging Report : " + std::to_string(90 + n) + "% Damaged . . .");
    EXPECT_EQ(msgs[n].color, 8 + n);
  }
  EXPECT_EQ(msgs[5].s, "Damn! XIA is out fo control !");
  EXPECT_EQ(msgs[5].color, 7);
  // The depth grows with the square of the pass, plus a draw of 0..99.
  const std::string head = "Caution ! XIA is sinking away Sea Level about ";
  for (int pass = 0; pass < 30; ++pass) {
    const Strip& d = msgs[6 + pass];
    SCOPED_TRACE(d.s);
    ASSERT_EQ(d.s.rfind(head, 0), 0u);
    const long depth = std::stol(d.s.substr(head.size()));
    EXPECT_GE(depth, pass * pass * 30);
    EXPECT_LE(depth, pass * pass * 30 + 99);
    EXPECT_EQ(d.s.substr(d.s.size() - 3), "m !");
    EXPECT_EQ(d.color, 12);
  }
  EXPECT_EQ(msgs.back().s, "Unfortunately,the XIA has just slept at the sea-bed . . .");
  EXPECT_EQ(msgs.back().color, 9);
}

// The depth reports replay from the seed once every draw before them is taken in
// the game's order: fifteen sparkle draws in each frame, then per piece of debris
// its start (x, y, colour) and per step the leap past the XIA, the wobble, the
// phase and the star (y offset first); per pass the two bubbles (x, radius, colour, 149 tones)
// and only then the depth's own draw.
TEST(Destruction, DepthReportsFollowTheSeedThroughTheDebrisAndTheBubbles) {
  const auto run = harness::run_vantu6(walk_then_burn('4', 0), kArgs);
  const unsigned seed = static_cast<unsigned>(std::stoul(kArgs.at(2)));  // the --seed of the run
  ASSERT_EQ(run.status, 0) << run.err;
  const auto fs = stage_trace::frames(run);
  ASSERT_FALSE(fs.empty());
  const int tank_x = static_cast<int>(fs.back().get("tank_x"));
  const int tank_y = 400;  // the XIA's top never moves
  pc::srand(seed);
  for (std::size_t n = 0; n < 15 * fs.size(); ++n) pc::rand();  // hit 0: no other draw in a frame
  std::vector<std::string> stars;  // where each step punches its black star into the XIA
  for (int burst = 0; burst < 5; ++burst) {
    for (int side : {1, -1}) {
      int x = tank_x + pc::random(40) - 20;
      pc::random(50);
      pc::random(8);
      do {
        if (side * (x - tank_x) < 10) {
          x += 2 * side;
        } else {
          x += side * (pc::random(20) + 20);
        }
        pc::random(20);   // the wobble
        pc::random(100);  // the phase
        const int dy = pc::random(40);  // the star's y offset is drawn first
        const int dx = pc::random(40);
        stars.push_back(std::to_string(tank_x + dx - 20) + "," + std::to_string(tank_y + 20 - dy));
      } while (side > 0 ? x < 650 : x > -20);
    }
  }
  std::vector<std::string> expect;
  for (int pass = 0; pass < 30; ++pass) {
    for (int range : {tank_x - 40, 629 - tank_x}) {
      pc::random(range);
      pc::random(5);
      pc::random(15);
      for (int step = 0; step < 149; ++step) pc::random(5000);
    }
    expect.push_back("Caution ! XIA is sinking away Sea Level about " +
                     std::to_string(pass * pass * 30 + pc::random(100)) + "m !");
  }
  std::vector<std::string> got;
  for (const Strip& m : strip_messages(run))
    if (m.s.rfind("Caution !", 0) == 0) got.push_back(m.s);
  EXPECT_EQ(got, expect);
  std::vector<std::string> got_stars;
  for (const auto& line : harness::events(run, "text")) {
    if (harness::field(line, "s") != "*") continue;
    EXPECT_EQ(harness::num(line, "color"), 0);
    got_stars.push_back(std::to_string(harness::num(line, "x")) + "," + std::to_string(harness::num(line, "y")));
  }
  EXPECT_EQ(got_stars, stars);
}

TEST(Destruction, TheSeaRisesOnlyAwayFromTheScreenEdges) {
  struct Case {
    const char* where;
    char key;
    int steps;
    long tank_x;
    bool sinks;
  };
  const Case cases[] = {
      {"left edge", '4', 16, 0, false},
      {"right edge", '6', 16, 640, false},
      {"one step in from the left", '4', 15, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const auto run = harness::run_vantu6(walk_then_burn(c.key, c.steps), kArgs);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto fs = stage_trace::frames(run);
    ASSERT_FALSE(fs.empty());
    EXPECT_EQ(fs.back().get("tank_x"), c.tank_x);
    EXPECT_EQ(fs.back().get("quit"), 1);
    const auto msgs = strip_messages(run);
    int depths = 0;
    for (const Strip& m : msgs) depths += m.s.rfind("Caution !", 0) == 0;
    EXPECT_EQ(depths, c.sinks ? 30 : 0);
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs[5].s, "Damn! XIA is out fo control !");
    EXPECT_EQ(msgs.back().s, "Unfortunately,the XIA has just slept at the sea-bed . . .");
  }
}

TEST(Destruction, TheBackgroundIsDarkGreyOnlyWhileTheClosingMessageStands) {
  const auto first = harness::run_vantu6(walk_then_burn('4', 16), kArgs);
  double closing_ms = 0;
  for (const auto& line : harness::events(first, "text")) {
    if (harness::field(line, "s").rfind("Unfortunately", 0) == 0) closing_ms = std::stod(harness::field(line, "t"));
  }
  ASSERT_GT(closing_ms, 0);
  const auto fs = stage_trace::frames(first);
  char during[64], after[64];
  std::snprintf(during, sizeof during, "%.0f:during.png", std::ceil(closing_ms + 500.0));
  std::snprintf(after, sizeof after, "%.0f:after.png", std::ceil(fs.back().real("t")));
  auto args = kArgs;
  args.insert(args.end(), {"--snap", during, "--snap", after});
  const auto run = harness::run_vantu6(walk_then_burn('4', 16), args);
  harness::Snapshot d, a;
  ASSERT_TRUE(d.load(run.dir + "/during.png")) << run.err;
  ASSERT_TRUE(a.load(run.dir + "/after.png")) << run.err;
  // An empty patch of the screen, left of the message.
  const unsigned char* grey = d.at(20, 200);
  EXPECT_TRUE(grey[0] == grey[1] && grey[1] == grey[2] && grey[0] > 0) << "dark grey";
  EXPECT_FALSE(a.lit(20, 200)) << "black again";
}

}  // namespace
