// The stage run in play: the stage keys (the XIA's moves to the edges, firing and
// its refusals, r, q), the magazine's emptying press and reload, the rocket colours,
// the end of a run with its summary and continue prompt, and what carries over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness.h"
#include "stage_frames.h"

namespace {

using stage_frames::Frame;

const std::vector<std::string> kArgs = {"--skip-opening", "--seed", "1"};

// One stage run read back from the trace: its frames in order and, for each frame,
// the other events that happened during it (keys, texts, tones).
struct Play {
  std::vector<Frame> frames;
  std::vector<std::vector<std::string>> during;

  // The index of the frame whose keyboard step read the n-th (0-based) key byte b.
  long frame_of_key(int byte, int nth = 0) const {
    int seen = -1;
    for (std::size_t f = 0; f < during.size(); ++f)
      for (const auto& e : during[f])
        if (harness::field(e, "ev") == "key" && harness::num(e, "byte") == byte && ++seen == nth)
          return static_cast<long>(f);
    return -1;
  }
  std::vector<long> frames_of_key(int byte) const {
    std::vector<long> out;
    for (std::size_t f = 0; f < during.size(); ++f)
      for (const auto& e : during[f])
        if (harness::field(e, "ev") == "key" && harness::num(e, "byte") == byte) out.push_back(static_cast<long>(f));
    return out;
  }
  std::vector<std::string> of(std::size_t f, const std::string& ev) const {
    std::vector<std::string> out;
    for (const auto& e : during.at(f))
      if (harness::field(e, "ev") == ev) out.push_back(e);
    return out;
  }
};

std::vector<Play> plays(const harness::Run& run) {
  std::vector<Play> out;
  std::vector<std::string> bucket;
  bool playing = false;
  for (const auto& line : run.trace) {
    const std::string ev = harness::field(line, "ev");
    if (ev == "phase") {
      playing = harness::field(line, "name") == "play";
      if (playing) out.emplace_back();
      bucket.clear();
    } else if (!playing) {
      continue;
    } else if (ev == "frame") {
      out.back().frames.push_back(Frame{line});
      out.back().during.push_back(bucket);
      bucket.clear();
    } else {
      bucket.push_back(line);
    }
  }
  return out;
}

// A key script line for each key, `gap_ms` apart.
std::string repeat(const std::string& key, int times, int gap_ms) {
  std::string out;
  for (int n = 0; n < times; ++n) out += "+" + std::to_string(gap_ms) + " " + key + "\n";
  return out;
}

harness::Run run_stage(const std::string& keys, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = kArgs;
  args.insert(args.end(), extra.begin(), extra.end());
  return harness::run_vantu6(keys, args);
}

// The play of the stage starts some 2 s after the menu's Enter (banner, pause,
// scrolling). The keys follow a byte that is no stage key, typed at 2.5 s.
std::string start_then(const std::string& keys) { return "wait Enter\n+2500 byte:255\n" + keys; }

// A key script built against earlier runs: a key meant for a frame is typed inside
// the frame before it. Runs with the same seed and the same earlier keys keep the
// same frame times, so keys can be added one after another, each placed by a run
// that had all the keys before it.
class Script {
 public:
  void key_for_frame(const Play& p, std::size_t index, const std::string& key) {
    text_ += stage_frames::key_time_for(p.frames, index) + " " + key + "\n";
  }
  void line(const std::string& l) { text_ += l + "\n"; }
  // The script so far with a tail that ends the stage run and the program.
  harness::Run run(const std::string& tail, std::vector<std::string> extra = {}) const {
    return run_stage(text_ + tail, std::move(extra));
  }

 private:
  std::string text_ = "wait Enter\n";
};

// A probe to place keys by: a stage run in which nothing is typed for a while.
Play untouched_play() { return plays(run_stage("wait Enter\n+6000 q\nwait n\n")).at(0); }

std::vector<std::string> console_texts(const harness::Run& run, const std::string& after_phase, int nth = 0) {
  std::vector<std::string> out;
  int seen = -1;
  bool inside = false;
  for (const auto& line : run.trace) {
    const std::string ev = harness::field(line, "ev");
    if (ev == "phase") {
      if (inside) break;
      inside = harness::field(line, "name") == after_phase && ++seen == nth;
    } else if (inside && ev == "console") {
      out.push_back(harness::field(line, "text"));
    }
  }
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

TEST(StageKeys, FireIsTakenOnlyWhenNoRocketFlies) {
  // F held down for six seconds: one press every 150 ms.
  const auto run = run_stage(start_then("+0 F\n" + repeat("F", 60, 150) + "+200 q\nwait n\n"));
  ASSERT_EQ(run.status, 0) << run.err;
  const Play p = plays(run).at(0);
  int accepted = 0, refused = 0;
  for (long f : p.frames_of_key('F')) {
    const Frame& before = p.frames.at(f - 1);
    const Frame& after = p.frames.at(f);
    const long counted = after.get("rock_gone") - before.get("rock_gone");
    if (before.in_flight()) {
      ++refused;
      EXPECT_EQ(counted, 0) << "frame " << f + 1;
      EXPECT_EQ(after.get("no_rock"), before.get("no_rock"));
    } else {
      ++accepted;
      EXPECT_EQ(counted, 1) << "frame " << f + 1;
      EXPECT_EQ(after.get("no_rock"), before.get("no_rock") + 1);
      EXPECT_EQ(after.slot("fire_at", static_cast<int>(after.get("no_rock"))), after.get("tank_x"));
    }
  }
  EXPECT_GE(accepted, 3);
  EXPECT_GE(refused, 20);
  for (const Frame& f : p.frames) {
    int flying = 0;
    for (int s = 0; s < 10; ++s) flying += f.slot("fire_on", s) == 1;
    EXPECT_LE(flying, 1) << "frame " << f.get("n");
  }
}

TEST(StageKeys, EleventhPressEmptiesTheMagazineAndTheReloadFollowsInTheSameFrame) {
  // Each rocket is stopped on the launcher with r, so the next F is taken at once.
  std::string keys = "+0 F\n";
  for (int n = 0; n < 10; ++n) keys += "+80 r\n+80 F\n";
  keys += "+1500 q\nwait n\n";
  const auto run = run_stage(start_then(keys), {"--trace-text", "--trace-tones"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Play p = plays(run).at(0);
  const long f11 = p.frame_of_key('F', 10);
  ASSERT_GT(f11, 0);
  const Frame& before = p.frames.at(f11 - 1);
  const Frame& reload = p.frames.at(f11);
  EXPECT_EQ(before.get("no_rock"), 9);
  EXPECT_EQ(reload.get("no_rock"), -1) << "10 lasts only until the reload step";
  EXPECT_EQ(reload.get("rock_gone"), 11) << "the emptying press counts as a rocket fired";
  EXPECT_EQ(reload.get("fire_anim"), 1) << "the firing animation plays without a rocket";
  for (int s = 0; s < 10; ++s) {
    EXPECT_EQ(reload.slot("bullet_y", s), 395);
    EXPECT_EQ(reload.slot("fire_on", s), 0);
    EXPECT_EQ(reload.slot("fire_at", s), 0);
  }
  EXPECT_FLOAT_EQ(static_cast<float>(reload.real("reload_count")), 0.002f)
      << "started by the reload, one more increment in the timer step";

  // The message flashes 20 times: 8 cyan, 8 green (the 16th keeps green), 4 light green.
  std::vector<long> colours;
  for (const auto& t : p.of(f11, "text"))
    if (harness::field(t, "s") == "Rockets Reloaded!") colours.push_back(harness::num(t, "color"));
  std::vector<long> expect(8, 3);
  expect.insert(expect.end(), 8, 2);
  expect.insert(expect.end(), 4, 10);
  EXPECT_EQ(colours, expect);
  // The tones after the last flash: 19 x 3, then 19 x 10 up to 19 x 29 = 551 Hz,
  // then the firing animation's tone of this frame when it is above 18 Hz.
  std::vector<long> after_last_flash;
  int flashes = 0;
  for (const auto& e : p.during.at(f11)) {
    const std::string ev = harness::field(e, "ev");
    if (ev == "text" && harness::field(e, "s") == "Rockets Reloaded!") {
      ++flashes;
      after_last_flash.clear();
    } else if (ev == "tone" && flashes == 20) {
      after_last_flash.push_back(harness::num(e, "hz"));
    }
  }
  std::vector<long> expect_tones = {57};
  for (int k = 10; k <= 29; ++k) expect_tones.push_back(19 * k);
  const long anim_hz = (20 - before.get("fa")) * 2;
  if (anim_hz > 18) expect_tones.push_back(anim_hz);
  EXPECT_EQ(after_last_flash, expect_tones);

  // The fade comes in the 19th frame counting the reload's, in black at the end.
  for (long f = f11 + 1; f < f11 + 18; ++f) {
    for (const auto& t : p.of(f, "text")) EXPECT_NE(harness::field(t, "s"), "Rockets Reloaded!") << "frame " << f + 1;
  }
  EXPECT_FLOAT_EQ(static_cast<float>(p.frames.at(f11 + 17).real("reload_count")), 0.0190000013f);
  std::vector<long> fade;
  for (const auto& t : p.of(f11 + 18, "text"))
    if (harness::field(t, "s") == "Rockets Reloaded!") fade.push_back(harness::num(t, "color"));
  ASSERT_EQ(fade.size(), 20u);
  EXPECT_EQ(fade.back(), 0);
  EXPECT_EQ(p.frames.at(f11 + 18).real("reload_count"), 0.0);
}

TEST(StageKeys, RStopsTheRocketOnTheLauncherAndTheNextPressFiresTheNextSlot) {
  const auto run = run_stage(start_then("+0 r\n+100 F\n+80 r\n+2500 F\n+300 q\nwait n\n"));
  ASSERT_EQ(run.status, 0) << run.err;
  const Play p = plays(run).at(0);
  const long r0 = p.frame_of_key('r', 0);
  ASSERT_GT(r0, 0);
  // Nothing fired yet: r changes nothing.
  EXPECT_EQ(p.frames.at(r0).line.substr(p.frames.at(r0).line.find("\"no_rock\"")),
            p.frames.at(r0 - 1).line.substr(p.frames.at(r0 - 1).line.find("\"no_rock\"")));

  const long r1 = p.frame_of_key('r', 1);
  const long f2 = p.frame_of_key('F', 1);
  ASSERT_GT(f2, r1);
  EXPECT_EQ(p.frames.at(r1 - 1).get("fire_anim"), 1) << "r came while the rocket waited";
  for (long f = r1; f < f2; ++f) {
    EXPECT_EQ(p.frames[f].slot("bullet_y", 0), 395) << "nothing flies; frame " << f + 1;
    EXPECT_EQ(p.frames[f].slot("fire_on", 0), 0);
    EXPECT_EQ(p.frames[f].slot("fire_at", 0), 320) << "fire_at stays";
    EXPECT_EQ(p.frames[f].get("no_rock"), 0) << "no_rock stays";
  }
  EXPECT_EQ(p.frames.at(f2 - 1).get("fire_anim"), 0);
  EXPECT_EQ(p.frames[f2].get("no_rock"), 1);
  EXPECT_EQ(p.frames[f2].slot("fire_on", 1), 1);
  EXPECT_EQ(p.frames[f2].get("rock_gone"), 2);
}

TEST(StageKeys, RocketColoursStepDownFromThirteenAndWrapToFourteen) {
  // Eleven rockets, each let climb two steps and then stopped with r, far below
  // the UFO; the press that empties the magazine falls between the tenth and the
  // eleventh. Every key is placed by a run that has all the keys before it.
  const Play probe = untouched_play();
  Script script;
  script.key_for_frame(probe, 2, "F");
  Play p;
  for (int rocket = 1; rocket <= 11; ++rocket) {
    p = plays(script.run("+3000 q\nwait n\n")).at(0);
    const long fired = p.frame_of_key('F', rocket == 11 ? 11 : rocket - 1);
    ASSERT_GE(fired, 0) << "rocket " << rocket;
    long second_step = -1;
    for (std::size_t f = fired; f < p.frames.size(); ++f) {
      long at_x = 0, at_y = 0;
      if (p.frames[f].in_flight() && p.frames[f].rocket(at_x, at_y) && at_y == 345) {
        second_step = static_cast<long>(f);
        break;
      }
    }
    ASSERT_GE(second_step, 0) << "rocket " << rocket << " climbed twice";
    script.key_for_frame(p, second_step + 1, "r");
    if (rocket == 11) break;
    script.key_for_frame(p, second_step + 2, "F");
    if (rocket == 10) script.key_for_frame(p, second_step + 3, "F");  // empties the magazine
  }
  p = plays(script.run("+3000 q\nwait n\n")).at(0);
  std::vector<long> colours;
  long last = p.frames.front().get("rock_color");
  EXPECT_EQ(last, 14);
  for (const Frame& f : p.frames) {
    if (f.get("rock_color") != last) colours.push_back(last = f.get("rock_color"));
    ASSERT_EQ(f.get("hit"), 0) << "no rocket reached the UFO";
  }
  const std::vector<long> expect = {13, 12, 11, 10, 9, 8, 7, 6, 5, 14, 13};
  EXPECT_EQ(colours, expect);
  EXPECT_EQ(p.frames.back().get("rock_gone"), 12) << "eleven rockets and the emptying press";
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
