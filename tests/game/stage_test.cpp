// The stage run in play: the XIA's moves to the edges and during the firing
// animation, q, the end of a run with its summary and continue prompt, and what
// carries over into the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness.h"
#include "stage_script.h"
#include "stage_trace.h"
#include "trace_query.h"

namespace {

using namespace stage_script;
using namespace stage_trace;

// The console texts written during the nth phase named after_phase.
std::vector<std::string> console_texts(const harness::Run& run, const std::string& after_phase, int nth = 0) {
  std::vector<std::string> out;
  for (const auto& line : harness::only(harness::in_phase(run, after_phase, nth), "console"))
    out.push_back(harness::field(line, "text"));
  return out;
}

TEST(StageKeys, XiaMovesSixteenStepsToEachEdgeAndNoFurther) {
  // Run 1 holds 6, run 2 (after y) holds 4; each starts the XIA at 320.
  const auto run = run_stage(start_then(repeat("6", 17, 80) + "+300 q\nwait y\n+2500 byte:255\n" +
                                        repeat("4", 17, 80) + "+300 q\nwait n\n"));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto ps = plays(run);
  ASSERT_EQ(ps.size(), 2u);
  struct Edge {
    int byte;
    int step;
    long edge;
  };
  const Edge edges[] = {{'6', 20, 640}, {'4', -20, 0}};
  for (int r = 0; r < 2; ++r) {
    const Play& p = ps[r];
    SCOPED_TRACE(std::string("key ") + static_cast<char>(edges[r].byte));
    EXPECT_EQ(p.frames.front().get("tank_x"), 320);
    const auto at = p.frames_of_key(edges[r].byte);
    ASSERT_EQ(at.size(), 17u) << "every press is read, one a frame";
    for (std::size_t n = 0; n < at.size(); ++n) {
      const long before = p.frames.at(at[n] - 1).get("tank_x");
      const long after = p.frames.at(at[n]).get("tank_x");
      EXPECT_EQ(after - before, n < 16 ? edges[r].step : 0) << "press " << n + 1;
    }
    EXPECT_EQ(p.frames.back().get("tank_x"), edges[r].edge);
  }
}

TEST(StageKeys, MovesAreReadButIgnoredDuringTheFiringAnimation) {
  // F read in frame 4 starts the animation; its 16 frames are 4 to 19, and 6 is
  // refused up to frame 19, whose keyboard step comes before the animation ends.
  const Play probe = untouched_play();
  Script script;
  script.key_for_frame(probe, 3, "F");
  // The animation changes the frames' times: the moves are placed by a run with the F.
  const Play with_f = plays(script.run("+3000 q\nwait n\n")).at(0);
  for (std::size_t f : {4, 11, 18, 19}) script.key_for_frame(with_f, f, "6");
  const auto run = script.run("+400 q\nwait n\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const Play p = plays(run).at(0);
  ASSERT_EQ(p.frame_of_key('F'), 3);
  EXPECT_EQ(p.frames_of_key('6'), (std::vector<long>{4, 11, 18, 19})) << "each 6 read in its frame";
  for (long f : {4, 11, 18}) {
    EXPECT_EQ(p.frames.at(f).get("tank_x"), 320) << "frame " << f + 1;
    EXPECT_EQ(p.frames.at(f - 1).get("fire_anim"), 1);
  }
  EXPECT_EQ(p.frames.at(18).get("fire_anim"), 0) << "the animation's last frame";
  EXPECT_EQ(p.frames.at(19).get("tank_x"), 340) << "after the animation 6 moves the XIA";
}

// A frame's stage variables without its time stamp and number.
std::string state_of(const Frame& f) {
  const std::string& l = f.line;
  return l.substr(l.find("\"x\":"));
}

TEST(StageKeys, KeysThatAreNoStageKeysChangeNothing) {
  // Letters are told apart by case: x, E, Q and R are not X, e, q and r. An arrow
  // is two bytes, 0 and its scan code, read in two frames.
  const Play probe = untouched_play();
  const auto run = run_stage(start_then("+60 x\n+60 E\n+60 Q\n+60 R\n+60 Left\n+60 5\n+60 Space\n+2000 q\nwait n\n"));
  ASSERT_EQ(run.status, 0) << run.err;
  const Play p = plays(run).at(0);
  for (int byte : {int{'x'}, int{'E'}, int{'Q'}, int{'R'}, 0, 75, int{'5'}, int{' '}}) EXPECT_GE(p.frame_of_key(byte), 0) << "byte " << byte << " read";
  const long q_frame = p.frame_of_key('q');
  ASSERT_GT(q_frame, 0);
  ASSERT_LT(q_frame, static_cast<long>(probe.frames.size()));
  for (long f = 0; f < q_frame; ++f) {
    ASSERT_EQ(state_of(p.frames.at(f)), state_of(probe.frames.at(f))) << "frame " << f + 1;
  }
}

TEST(StageRun, QEndsThePlayAfterTheFrameAndTheNextRunStartsAfresh) {
  // Run 1: q comes while a rocket climbs. Run 2: two rockets. The summaries count
  // every rocket since program start.
  const Play probe = untouched_play();
  Script script;
  script.key_for_frame(probe, 2, "F");
  const Play with_f = plays(script.run("+3000 q\nwait n\n")).at(0);
  std::size_t climbing = 0;
  for (std::size_t f = 0; f < with_f.frames.size() && climbing == 0; ++f) {
    long at_x = 0, at_y = 0;
    if (with_f.frames[f].in_flight() && with_f.frames[f].rocket(at_x, at_y) && at_y == 270) climbing = f;
  }
  ASSERT_GT(climbing, 0u);
  script.key_for_frame(with_f, climbing + 1, "q");
  script.line("wait y");
  const auto run = script.run("+3000 F\n+100 r\n+100 F\n+300 q\nwait Esc\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto ph = harness::phases(run);
  const std::vector<std::string> expect_phases = {"menu", "stage_start", "play", "summary", "stage_start",
                                                  "play", "summary", "menu"};
  EXPECT_EQ(ph, expect_phases) << "no stage-won sequence after q";
  const auto ps = plays(run);
  ASSERT_EQ(ps.size(), 2u);

  const Play& p = ps[0];
  const Frame& last = p.frames.back();
  const Frame& prev = p.frames.at(p.frames.size() - 2);
  EXPECT_EQ(p.frame_of_key('q'), static_cast<long>(p.frames.size() - 1)) << "play ends with q's frame";
  EXPECT_EQ(last.get("quit"), 1);
  ASSERT_TRUE(prev.in_flight());
  EXPECT_EQ(last.slot("bullet_y", 0), prev.slot("bullet_y", 0) - 25) << "the frame went on past the key";
  EXPECT_GT(last.real("score_count"), prev.real("score_count")) << "the timer step ran";

  const Frame& first2 = ps[1].frames.front();
  EXPECT_EQ(first2.get("n"), 1);
  EXPECT_EQ(first2.get("x"), 60) << "the formation starts again at 40";
  EXPECT_EQ(first2.get("quit"), 0);
  EXPECT_EQ(first2.get("no_rock"), -1);
  for (int s = 0; s < 10; ++s) EXPECT_EQ(first2.slot("bullet_y", s), 395) << "a full magazine";
  EXPECT_EQ(first2.get("rock_gone"), 1) << "carried over";

  EXPECT_EQ(console_texts(run, "summary", 0),
            (std::vector<std::string>{"You fired 1 rockets after you've entered Vantu VI.\n",
                                      "Continue? <Y>es\n          (Any other KEYs to return to the Main Menu)"}));
  EXPECT_EQ(console_texts(run, "summary", 1).at(0), "You fired 3 rockets after you've entered Vantu VI.\n");
}

TEST(StageRun, OnlyYesAtThePromptStartsAnotherRun) {
  struct Case {
    const char* key;
    bool again;
  };
  const Case cases[] = {{"y", true}, {"Y", true}, {"n", false}, {"Enter", false}, {"Esc", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto run = run_stage(start_then(std::string("+0 q\nwait ") + c.key + "\n+2500 q\nwait Esc\n"));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto ph = harness::phases(run);
    const auto summary = std::find(ph.begin(), ph.end(), "summary");
    ASSERT_NE(summary, ph.end());
    ASSERT_NE(summary + 1, ph.end());
    EXPECT_EQ(*(summary + 1), c.again ? "stage_start" : "menu");
    const auto keys = harness::events(run, "key");
    bool echoed = false;
    for (const auto& k : keys) echoed |= harness::field(k, "call") == "getche";
    EXPECT_TRUE(echoed) << "the prompt reads with getche";
  }
}

TEST(StageRun, KeysTypedDuringTheDestructionWaitForThePromptAndTheNextRun) {
  // e burns the XIA; y and q are typed while it sinks. The buffer is never flushed:
  // y answers the prompt, and q ends the next run in its first frame.
  const auto run = run_stage(start_then("+0 e\n+3000 y\n+100 q\nwait n\n"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> expect_phases = {"menu", "stage_start", "play", "summary", "stage_start",
                                                  "play", "summary", "menu"};
  EXPECT_EQ(harness::phases(run), expect_phases);
  std::vector<std::string> calls;
  for (const auto& k : harness::events(run, "key")) {
    const long byte = harness::num(k, "byte");
    if (byte == 'y' || byte == 'q') calls.push_back(static_cast<char>(byte) + std::string(" ") + harness::field(k, "call"));
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"y getche", "q getch"}));
  const auto ps = plays(run);
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(ps[1].frame_of_key('q'), 0);
  EXPECT_EQ(ps[1].frames.size(), 1u);
}

TEST(StageRun, FiringAnimationCutOffByTheEndGoesOnInTheNextRun) {
  const auto run = run_stage(start_then("+0 F\n+60 q\nwait y\n+1000 6\n+2500 q\nwait Esc\n"));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto ps = plays(run);
  ASSERT_EQ(ps.size(), 2u);
  const Frame& end1 = ps[0].frames.back();
  ASSERT_EQ(end1.get("fire_anim"), 1);
  const long fa = end1.get("fa");
  ASSERT_LT(fa, 15);
  const Frame& first2 = ps[1].frames.front();
  EXPECT_EQ(first2.get("fire_anim"), fa + 1 > 15 ? 0 : 1);
  EXPECT_EQ(first2.get("fa"), fa + 1 > 15 ? 0 : fa + 1) << "the animation continues from its frame";
  EXPECT_EQ(first2.get("color_change"), 1) << "carried over";
  EXPECT_EQ(first2.get("no_rock"), -1) << "no rocket on the launcher any more";
  // The 6 typed during the stage start is read in the first frame, still animating.
  EXPECT_EQ(ps[1].frame_of_key('6'), 0);
  EXPECT_EQ(first2.get("tank_x"), 320);
}

}  // namespace
