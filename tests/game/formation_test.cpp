// The UFO formation in play: its sweep by hits and direction, the hum, the hits
// of rockets on the middle UFO, and the stage-won sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/random.h"
#include "png_snapshot.h"
#include "stage_script.h"
#include "stage_trace.h"
#include "trace_query.h"

namespace {

using stage_trace::Frame;

const std::vector<std::string> kArgs = {"--skip-opening", "--seed", "7", "--trace-tones", "--trace-text"};

float as_float(const Frame& f, const char* key) { return std::stof(harness::field(f.line, key)); }

bool in_box(long obj_x, long obj_y, long px, long py) {
  return std::labs(px - obj_x) <= 20 && std::labs(py - obj_y) <= 15;
}

// The tones that took effect between two frame ends.
std::vector<long> tones_in(const harness::Run& run, const Frame& prev, const Frame& cur) {
  std::vector<long> out;
  for (const auto& line : harness::events_between(run, "tone", prev.real("t"), cur.real("t"))) {
    out.push_back(harness::num(line, "hz"));
  }
  return out;
}

// X four times, seconds apart (the stage start takes about 2 s): the formation
// flies at every hit count in turn, unless a homing bomb destroys the XIA first.
class FormationSweep : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = new harness::Run(harness::run_vantu6("wait Enter\n+8000 X\n+5000 X\n+5000 X\n+4000 X\n", kArgs));
  }
  static void TearDownTestSuite() { delete run_; }
  static harness::Run* run_;
};
harness::Run* FormationSweep::run_ = nullptr;

TEST_F(FormationSweep, MovesByHitCountAndDirection) {
  ASSERT_EQ(run_->status, 0) << run_->err;
  const auto fs = stage_trace::frames(*run_);
  ASSERT_GT(fs.size(), 200u);

  // The first frames, worked out by hand from the description: x 40 moves 20 right a
  // frame; y is 80 + 30 sin(phase) truncated, with the phase as it was before the
  // frame, which then grows by 0.5 (sin 0.5 = 0.479 gives 94.4, sin 1.5 = 0.997 gives
  // 109.9, sin 4.5 = -0.978 gives 50.7 ...).
  struct Expected {
    long x, y;
  };
  const Expected first[] = {{60, 80},  {80, 94},  {100, 105}, {120, 109}, {140, 107}, {160, 97}, {180, 84},
                            {200, 69}, {220, 57}, {240, 50},  {260, 51},  {280, 58},  {300, 71}, {320, 86}};
  for (std::size_t n = 0; n < std::size(first); ++n) {
    SCOPED_TRACE("frame " + std::to_string(n + 1));
    ASSERT_EQ(fs[n].get("hit"), 0);
    EXPECT_EQ(fs[n].get("x"), first[n].x);
    EXPECT_EQ(fs[n].get("y"), first[n].y);
  }

  // Then, at every hit count: the altitude stays within 80 +- 30; below three hits
  // the formation steps 20 pixels a frame and turns only past the screen's edges
  // (right of 640, left of 0); at three hits its steps are 0 to 29 pixels, the same
  // way round. The phase grows at every frame by the hit count's and the direction's
  // own increment: equal both ways at hit 0, faster to the left at hit 1, slower to
  // the left at hit 2.
  std::vector<float> steps[4][2];
  bool seen[4][2] = {};
  for (std::size_t n = 1; n < fs.size(); ++n) {
    const Frame& prev = fs[n - 1];
    const Frame& cur = fs[n];
    const long hit = cur.get("hit");
    // The frame that destroys the XIA leaves the destruction's scratch in flag.
    if (hit > 3 || cur.get("quit") == 1) break;
    SCOPED_TRACE("frame " + std::to_string(cur.get("n")) + " hit " + std::to_string(hit));
    EXPECT_GE(cur.get("y"), 50);
    EXPECT_LE(cur.get("y"), 110);

    const long dx = cur.get("x") - prev.get("x");
    const bool leftward = cur.get("flag") == 1;
    if (cur.get("flag") != prev.get("flag")) {
      EXPECT_TRUE(leftward ? prev.get("x") > 640 : prev.get("x") < 0) << "turned at x " << prev.get("x");
    }
    seen[hit][leftward] = true;
    if (hit < 3) {
      EXPECT_EQ(dx, leftward ? -20 : 20);
    } else {
      EXPECT_GE(leftward ? -dx : dx, 0);
      EXPECT_LE(leftward ? -dx : dx, 29);
    }
    EXPECT_GE(cur.get("x"), -29);
    EXPECT_LE(cur.get("x"), 669);
    steps[hit][leftward].push_back(as_float(cur, "rand") - as_float(prev, "rand"));
  }
  for (int hit = 0; hit <= 2; ++hit) {
    EXPECT_TRUE(seen[hit][0] && seen[hit][1]) << "hit " << hit << " flown both ways";
  }
  EXPECT_TRUE(seen[3][0] || seen[3][1]) << "hit 3 flown";
  // Each direction's phase step is one figure (to float rounding) below three hits.
  float step[3][2] = {};
  for (int hit = 0; hit <= 2; ++hit) {
    for (int way = 0; way < 2; ++way) {
      ASSERT_FALSE(steps[hit][way].empty());
      step[hit][way] = steps[hit][way].front();
      for (float d : steps[hit][way]) EXPECT_NEAR(d, step[hit][way], 1e-4) << "hit " << hit << " way " << way;
    }
  }
  EXPECT_NEAR(step[0][0], 0.5f, 1e-4);
  EXPECT_NEAR(step[0][1], step[0][0], 1e-4);
  EXPECT_GT(step[1][1], step[1][0]);
  EXPECT_LT(step[2][1], step[2][0]);
  EXPECT_GT(step[1][0], step[0][0]) << "the first hit speeds the formation's rise and fall";
}

// The formation's draws come in the game's order: the status step's five sparkles
// (colour, y, x), then at hit 3 the step in x before the phase increment, then at
// hit 2 the live bomb's drop. The same generator, seeded alike, takes them here, and
// at hit 3 its draws give the formation's steps exactly.
TEST(FormationDraws, EveryFrameTakesTheSeededDrawsInTheGamesOrder) {
  const unsigned seed = 9;
  const auto run = harness::run_vantu6("wait Enter\n+2500 X\n+10 X\n+10 X\n+6000 q\n",
                                       {"--skip-opening", "--seed", std::to_string(seed)});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto fs = stage_trace::frames(run);
  ASSERT_GT(fs.size(), 40u);
  pc::srand(seed);
  long hit = 0;
  int frames_at_hit_3 = 0;
  const Frame* prev = nullptr;
  for (const Frame& f : fs) {
    SCOPED_TRACE("frame " + std::to_string(f.get("n")));
    for (int n = 0; n < 5; ++n) {
      pc::random(2);
      pc::random(26);
      pc::random((4 - static_cast<int>(hit)) * 58);
    }
    hit = f.get("hit");  // the keyboard step comes between the status and the motion
    if (hit == 3 && prev != nullptr) {
      // The step in x, then the phase's tenth, both drawn here.
      ++frames_at_hit_3;
      const int dir = f.get("flag") == 0 ? 1 : -1;
      ASSERT_EQ(f.get("x"), prev->get("x") + dir * pc::random(30));
      const float phase = as_float(*prev, "rand");
      ASSERT_EQ(as_float(f, "rand"), static_cast<float>(static_cast<double>(phase) + (pc::random(10) * 0.1 + 0.001)));
    }
    if (hit == 2 && f.get("bomb_on") == 1) {
      ASSERT_LT(f.get("bomb_y"), 400) << "the drop was not held by the XIA";
      pc::random(10);
    }
    if (f.get("quit") == 1) break;  // the destruction draws on in its own order
    prev = &f;
  }
  EXPECT_GT(frames_at_hit_3, 20);
}

TEST_F(FormationSweep, HumsOnlyAtTheBottomOfItsPath) {
  const auto fs = stage_trace::frames(*run_);
  int hums = 0;
  // Before the first hit nothing else sounds in a frame.
  for (std::size_t n = 1; n < fs.size() && fs[n].get("hit") == 0; ++n) {
    const auto tones = tones_in(*run_, fs[n - 1], fs[n]);
    if (fs[n].get("y") >= 109) {
      ++hums;
      ASSERT_FALSE(tones.empty());
      EXPECT_EQ(tones.back(), 3000) << "frame " << fs[n].get("n");
    } else {
      for (long hz : tones) EXPECT_EQ(hz, 0) << "frame " << fs[n].get("n");
    }
  }
  EXPECT_GT(hums, 0) << "the sweep reached the bottom of its path";
}

TEST(StageWon, FourthXShowsTheScoreAndTheNextStage) {
  const auto run = harness::run_vantu6("wait Enter\n+500 X\n+30 X\n+30 X\n+30 X\n", kArgs);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto* run_ = &run;
  const auto ph = harness::phases(*run_);
  ASSERT_NE(std::find(ph.begin(), ph.end(), "stage_won"), ph.end());
  const auto fs = stage_trace::frames(*run_);
  EXPECT_EQ(fs.back().get("hit"), 4);
  EXPECT_EQ(fs.back().get("egg_hit"), 0);

  // No bomb was shot down: 4 * 4 * 1500, in light cyan on the score area.
  double won_at = 0;
  for (const auto& line : harness::events(*run_, "phase")) {
    if (harness::field(line, "name") == "stage_won") won_at = std::stod(harness::field(line, "t"));
  }
  const auto texts = harness::events_between(*run_, "text", won_at, 1e12);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(harness::field(texts[0], "s"), "24000");
  EXPECT_EQ(harness::num(texts[0], "color"), 11);
  EXPECT_EQ(harness::num(texts[0], "x"), 300);
  EXPECT_EQ(harness::num(texts[0], "y"), 460);
  EXPECT_EQ(harness::field(texts[1], "s"), "Stage Two");
  EXPECT_EQ(harness::num(texts[1], "font"), 4);
  EXPECT_EQ(harness::num(texts[1], "size"), 8);
  EXPECT_EQ(harness::num(texts[1], "color"), 6);

  int under = 0;
  for (const auto& line : harness::events_between(*run_, "console", won_at, 1e12)) {
    if (harness::field(line, "text") == "Under Developing...\n") ++under;
  }
  EXPECT_EQ(under, 60);
}

// F pressed again and again: rockets fly from the XIA at x 320 while the
// formation sweeps past; only the middle UFO's box takes a hit.
class RocketHits : public ::testing::Test {
 protected:
  // F at uneven times, the XIA stepping a little to and fro, so that the rockets
  // meet the formation at many points of its sweep.
  static std::string script(unsigned mix) {
    std::string out = "wait Enter\n";
    int moved = 0;
    for (int n = 0; n < 400; ++n) {
      mix = (mix * 1103515245u + 12345u) & 0x7fffffffu;
      const unsigned pick = (mix >> 16) % 8;
      if (pick == 0 && moved < 3) {
        out += "+40 4\n";
        ++moved;
      } else if (pick == 1 && moved > -3) {
        out += "+40 6\n";
        --moved;
      }
      out += "+" + std::to_string(60 + (mix >> 8) % 300) + " F\n";
    }
    return out + "+100 q\n";
  }
};

TEST_F(RocketHits, OnlyTheMiddleUfoIsHitAndEachRocketOnce) {
  struct Look {
    long body, outline, tone_hz;
  };
  const Look looks[] = {{8, 2, 0}, {6, 15, 80}, {4, 14, 40}, {9, 12, 200}};
  int hits = 0, virtual_passes = 0;
  for (unsigned mix = 1; mix <= 6 && hits < 4; ++mix) {
  const auto run = harness::run_vantu6(script(mix), kArgs);
  const auto* run_ = &run;
  ASSERT_EQ(run_->status, 0) << run_->err;
  const auto fs = stage_trace::frames(*run_);
  ASSERT_GT(fs.size(), 100u);
  for (std::size_t n = 1; n < fs.size(); ++n) {
    const Frame& prev = fs[n - 1];
    const Frame& cur = fs[n];
    SCOPED_TRACE("frame " + std::to_string(cur.get("n")));
    const long hit = cur.get("hit");
    long px = 0, py = 0;
    if (hit == prev.get("hit") + 1) {
      ++hits;
      // The rocket either stood still in the box or climbed its 25 pixels into it.
      ASSERT_TRUE(prev.rocket(px, py));
      EXPECT_TRUE(in_box(cur.get("x"), cur.get("y"), px, py) || in_box(cur.get("x"), cur.get("y"), px, py - 25))
          << px << "," << py;
      long ax = 0, ay = 0;
      ASSERT_TRUE(cur.rocket(ax, ay));
      EXPECT_EQ(ay, 0) << "the spent rocket moves to the top";
      const auto tones = tones_in(*run_, prev, cur);
      if (hit <= 3) {
        EXPECT_EQ(cur.get("ufo_col1"), looks[hit].body);
        EXPECT_EQ(cur.get("ufo_col2"), looks[hit].outline);
        EXPECT_NE(std::find(tones.begin(), tones.end(), looks[hit].tone_hz), tones.end());
      } else {
        // The final explosion's noise: 300 000 tone changes, nearly all of them heard.
        EXPECT_GT(tones.size(), 290000u);
      }
      continue;
    }
    ASSERT_EQ(hit, prev.get("hit"));
    if (hit <= 3) {
      EXPECT_EQ(cur.get("ufo_col1"), looks[hit].body);
      EXPECT_EQ(cur.get("ufo_col2"), looks[hit].outline);
    }
    if (!cur.rocket(px, py)) continue;
    EXPECT_FALSE(in_box(cur.get("x"), cur.get("y"), px, py)) << "a rocket in the box hits at once";
    if (in_box(cur.get("x") - 40, cur.get("y"), px, py) || in_box(cur.get("x") + 40, cur.get("y"), px, py)) {
      ++virtual_passes;
    }
  }
  }
  EXPECT_GE(hits, 3) << "the runs scored rocket hits";
  EXPECT_GT(virtual_passes, 0) << "a rocket went through a virtual image";
}

// X read in the very frame in which a rocket hits at hit 3: X makes it 4, the hit
// step 5, and the stage is won with the score 5 * 5 * 1500 plus the bombs.
TEST(HitFive, XAndARocketHitInOneFrame) {
  // Each attempt fires one rocket so that it climbs while the formation, about
  // 150 pixels from the XIA's column, flies toward it; X three times raise the
  // count to 3 before a bomb can reach the XIA. Then it looks for a frame in which
  // the motion at hit 4 (steps of 20) carries the middle UFO's box onto the
  // rocket. About one attempt in five finds one.
  for (int attempt = 0; attempt < 40; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    const std::vector<std::string> args = {"--skip-opening", "--seed", std::to_string(100 + attempt),
                                           "--trace-text", "--max-ms", "60000"};
    const auto quiet = stage_trace::frames(harness::run_vantu6("wait Enter\n+8000 q\n", args));
    std::vector<std::size_t> aims;
    for (std::size_t n = 25; n < quiet.size(); ++n) {
      const long x = quiet[n].get("x"), flag = quiet[n].get("flag");
      if ((x >= 150 && x <= 190 && flag == 0) || (x >= 450 && x <= 490 && flag == 1)) aims.push_back(n);
    }
    ASSERT_FALSE(aims.empty());
    // The rocket starts its climb about 19 frames after the F.
    const std::string fire = "wait Enter\n" + stage_script::key_time_for(quiet, aims[attempt % aims.size()] - 19) + " F\n";
    const auto lone = stage_trace::frames(harness::run_vantu6(fire + "+4000 q\n", args));
    std::size_t climb = 0;
    for (std::size_t n = 2; n < lone.size() && !climb; ++n) {
      if (lone[n].in_flight() && lone[n].slot("bullet_y", 0) <= 270) climb = n;
    }
    ASSERT_GT(climb, 0u) << "the rocket climbed";
    const std::string three_x = fire + stage_script::key_time_for(lone, climb) + " X\n" +
                                stage_script::key_time_for(lone, climb + 1) + " X\n" +
                                stage_script::key_time_for(lone, climb + 2) + " X\n";
    const auto first = harness::run_vantu6(three_x + "+3000 q\n", args);
    const auto fs = stage_trace::frames(first);

    for (std::size_t n = climb + 3; n < fs.size() && fs[n].get("hit") == 3 && fs[n].get("quit") == 0; ++n) {
      const Frame& prev = fs[n - 1];
      long fx = 0, fy = 0;
      if (!prev.in_flight() || prev.get("fire_anim") != 0 || !prev.rocket(fx, fy) || fy <= 0) continue;
      long dir = prev.get("flag") == 0 ? 1 : -1;
      if (prev.get("x") > 640) dir = -1;
      if (prev.get("x") < 0) dir = 1;
      const long ux = prev.get("x") + 20 * dir, uy = fs[n].get("y");
      if (!in_box(ux, uy, fx, fy) && !in_box(ux, uy, fx, fy - 25)) continue;

      const std::string x_time = stage_script::key_time_for(fs, n);
      const auto run = harness::run_vantu6(three_x + x_time + " X\n", args);
      ASSERT_EQ(run.status, 0) << run.err;
      const auto won = stage_trace::frames(run);
      ASSERT_EQ(stage_trace::frame_of_key(run, won, 'X', std::stod(x_time) - 1), static_cast<long>(n));
      ASSERT_EQ(won.size(), n + 1) << "the stage ends with that frame";
      EXPECT_EQ(won[n].get("hit"), 5);
      const auto ph = harness::phases(run);
      EXPECT_NE(std::find(ph.begin(), ph.end(), "stage_won"), ph.end());
      // Beyond the 16-bit range, the score shows its true value.
      const long score = won[n].get("egg_hit") * 100 + 5 * 5 * 1500;
      EXPECT_EQ(won[n].get("score"), score);
      const auto texts = harness::strings_drawn(run);
      EXPECT_NE(std::find(texts.begin(), texts.end(), std::to_string(score)), texts.end());
      return;
    }
  }
  FAIL() << "no frame where X and a rocket hit could meet";
}

// While the rocket flies the virtual images vanish and the middle UFO shows
// light grey; with no rocket all three show in the stage colours.
TEST(LoneUfo, ShowsAloneInLightGreyWhileTheRocketFlies) {
  const std::string keys = "wait Enter\n+2500 F\n+3000 q\n";
  const auto first = harness::run_vantu6(keys, kArgs);
  const auto fs = stage_trace::frames(first);
  long flying = -1, idle = -1;
  for (std::size_t n = 1; n < fs.size(); ++n) {
    const long x = fs[n].get("x");
    // Clear of the XIA's rocket column and of the status boxes above y 46.
    if (x < 80 || x > 560 || std::labs(x - 320) < 100 || fs[n].get("y") < 65) continue;
    const bool both = fs[n - 1].in_flight() && fs[n].in_flight();
    const bool none = !fs[n - 1].in_flight() && !fs[n].in_flight();
    if (both && fs[n].get("fire_anim") == 0 && flying < 0) flying = static_cast<long>(n);
    if (none && idle < 0) idle = static_cast<long>(n);
  }
  ASSERT_GE(flying, 0);
  ASSERT_GE(idle, 0);
  char snap_flying[64], snap_idle[64];
  std::snprintf(snap_flying, sizeof snap_flying, "%.0f:flying.png", std::ceil(fs[flying].real("t")));
  std::snprintf(snap_idle, sizeof snap_idle, "%.0f:idle.png", std::ceil(fs[idle].real("t")));
  auto args = kArgs;
  args.insert(args.end(), {"--snap", snap_flying, "--snap", snap_idle});
  const auto run = harness::run_vantu6(keys, args);
  harness::Snapshot with_rocket, without;
  ASSERT_TRUE(with_rocket.load(run.dir + "/flying.png")) << run.err;
  ASSERT_TRUE(without.load(run.dir + "/idle.png")) << run.err;

  // Lit pixels where the right-hand virtual image stands, and light grey in the
  // middle UFO's box.
  auto lit_right = [](const harness::Snapshot& shot, const Frame& f) {
    int lit = 0;
    for (int y = f.get("y") - 12; y <= f.get("y") + 12; ++y) {
      for (int x = f.get("x") + 25; x <= f.get("x") + 60; ++x) lit += shot.lit(x, y);
    }
    return lit;
  };
  auto grey_middle = [](const harness::Snapshot& shot, const Frame& f) {
    int grey = 0;
    for (int y = f.get("y") - 15; y <= f.get("y") + 15; ++y) {
      for (int x = f.get("x") - 20; x <= f.get("x") + 20; ++x) {
        const unsigned char* p = shot.at(x, y);
        grey += p[0] == p[1] && p[1] == p[2] && p[0] > 128 && p[0] < 255;
      }
    }
    return grey;
  };
  EXPECT_EQ(lit_right(with_rocket, fs[flying]), 0);
  EXPECT_GT(grey_middle(with_rocket, fs[flying]), 20);
  EXPECT_GT(lit_right(without, fs[idle]), 20);
  EXPECT_EQ(grey_middle(without, fs[idle]), 0);
}

}  // namespace
