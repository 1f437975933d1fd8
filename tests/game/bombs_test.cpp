// The UFO's bombs in play: no bomb before the first hit, the fall and homing by
// hits, the shield under a bomb, bombs shot down in place, the sea splash that
// saves a burning XIA, and the first release of a stage cutting the sea line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"
#include "png_snapshot.h"
#include "stage_script.h"
#include "stage_trace.h"
#include "trace_query.h"

namespace {

using stage_trace::Frame;

const std::vector<std::string> kArgs = {"--skip-opening", "--seed", "11", "--trace-text"};

// The bomb in the XIA's box; the XIA's top stays at y 400.
bool tank_box(const Frame& f) {
  return std::labs(f.get("bomb_x") - f.get("tank_x")) <= 35 && f.get("bomb_y") >= 400 && f.get("bomb_y") <= 420;
}

// The frames of a stage left alone (no key until q): the formation's path at hit
// 0, the same in every run up to the first key.
const std::vector<Frame>& quiet_frames() {
  static const std::vector<Frame> fs = [] {
    const auto run = harness::run_vantu6("wait Enter\n+8000 q\n", kArgs);
    return stage_trace::frames(run);
  }();
  return fs;
}

// The index of the first quiet frame in which the middle UFO ends at x moving right.
std::size_t frame_at_x(long x) {
  const auto& fs = quiet_frames();
  for (std::size_t n = 2; n < fs.size(); ++n) {
    if (fs[n].get("x") == x && fs[n].get("flag") == 0) return n;
  }
  ADD_FAILURE() << "the formation never reached x " << x;
  return 2;
}

// A script that reads X in the frame where the UFO reaches x, then the given lines.
std::string x_at(long x, const std::string& more = "") {
  return "wait Enter\n" + stage_script::key_time_for(quiet_frames(), frame_at_x(x)) + " X\n" + more;
}

TEST(Bombs, NoneBeforeTheFirstHit) {
  const auto& fs = quiet_frames();
  ASSERT_GT(fs.size(), 40u);
  for (const Frame& f : fs) {
    EXPECT_EQ(f.get("bomb_on"), 0) << "frame " << f.get("n");
    EXPECT_EQ(f.get("bomb_y"), 460);
  }
}

TEST(Bombs, FallAndHomeByHits) {
  for (int hits = 1; hits <= 3; ++hits) {
    SCOPED_TRACE("hit " + std::to_string(hits));
    std::string script = "wait Enter\n+500 X\n";
    for (int n = 1; n < hits; ++n) script += "+30 X\n";
    script += "+15000 q\n";
    const auto run = harness::run_vantu6(script, kArgs);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto fs = stage_trace::frames(run);
    int falls = 0, homing = 0, splashes = 0;
    for (std::size_t n = 1; n < fs.size(); ++n) {
      const Frame& prev = fs[n - 1];
      const Frame& cur = fs[n];
      if (cur.get("hit") != hits || prev.get("bomb_on") != 1) continue;
      SCOPED_TRACE("frame " + std::to_string(cur.get("n")));
      if (tank_box(prev)) {
        // A bomb on the XIA stays where it is.
        EXPECT_EQ(cur.get("bomb_x"), prev.get("bomb_x"));
        EXPECT_EQ(cur.get("bomb_y"), prev.get("bomb_y"));
        continue;
      }
      if (prev.get("bomb_y") > 435) {
        ++splashes;
        EXPECT_EQ(cur.get("bomb_on"), 0);
        EXPECT_EQ(cur.get("bomb_y"), prev.get("bomb_y")) << "the splash covers the bomb where it is";
        EXPECT_EQ(cur.get("fla"), 1) << "the splash starts in the same frame";
        continue;
      }
      ++falls;
      const long dy = cur.get("bomb_y") - prev.get("bomb_y");
      const long dx = cur.get("bomb_x") - prev.get("bomb_x");
      const long toward = prev.get("bomb_x") > cur.get("tank_x") ? -1 : 1;
      switch (hits) {
        case 1:
          EXPECT_EQ(dy, 4);
          EXPECT_EQ(dx, 0);
          break;
        case 2:
          EXPECT_GE(dy, 0);
          EXPECT_LE(dy, 9);
          EXPECT_EQ(dx, cur.get("bomb_y") > 330 ? 5 * toward : 0);
          break;
        case 3:
          EXPECT_EQ(dy, 10);
          EXPECT_EQ(dx, cur.get("bomb_y") > 150 ? 7 * toward : 0);
          break;
      }
      if (dx != 0) ++homing;
    }
    EXPECT_GT(falls, 20);
    EXPECT_GT(splashes + (fs.back().get("tank_en") > 0), 0) << "a bomb ended its fall";
    if (hits > 1) {
      EXPECT_GT(homing, 0);
    }
  }
}

// X read where the UFO is at 320, right above the XIA: at hit 1 the bomb falls
// straight onto it.
class BombOnTheXia : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = new harness::Run(harness::run_vantu6(x_at(320, "+15000 q\n"), kArgs));
  }
  static void TearDownTestSuite() { delete run_; }
  static harness::Run* run_;

  // The index of the first frame of contact.
  static std::size_t first_contact(const std::vector<Frame>& fs) {
    for (std::size_t n = 0; n < fs.size(); ++n) {
      if (fs[n].get("tank_en") > 0) return n;
    }
    return fs.size();
  }
};
harness::Run* BombOnTheXia::run_ = nullptr;

TEST_F(BombOnTheXia, StandingUnderItEndsTheStageInThe21stFrameOfContact) {
  ASSERT_EQ(run_->status, 0) << run_->err;
  const auto fs = stage_trace::frames(*run_);
  const std::size_t c = first_contact(fs);
  ASSERT_LT(c + 20, fs.size());
  ASSERT_EQ(fs[c].get("bomb_x"), 320);
  for (std::size_t n = c; n < c + 20; ++n) {
    SCOPED_TRACE("contact frame " + std::to_string(n - c + 1));
    EXPECT_EQ(fs[n].get("tank_en"), static_cast<long>(n - c + 1));
    EXPECT_EQ(fs[n].get("flame_anim"), 2);
    EXPECT_EQ(fs[n].get("fla"), static_cast<long>(n - c + 1));
    EXPECT_EQ(fs[n].get("bomb_on"), 1);
    EXPECT_EQ(fs[n].get("bomb_y"), fs[c].get("bomb_y"));
    EXPECT_EQ(fs[n].get("quit"), 0);
  }
  // The 21st: the shield check ends it and the destruction runs in that frame.
  const Frame& last = fs[c + 20];
  EXPECT_EQ(last.get("quit"), 1);
  EXPECT_EQ(last.get("tank_en"), 0);
  EXPECT_EQ(last.get("flame_anim"), 0);
  EXPECT_EQ(last.get("fla"), 0);
  EXPECT_EQ(c + 21, fs.size()) << "the stage ended with that frame";
}

TEST_F(BombOnTheXia, ShotAgainEveryFrameWhileTheRocketWaitsOnTheLauncher) {
  const auto first = stage_trace::frames(*run_);
  const std::size_t c = first_contact(first);
  ASSERT_LT(c + 20, first.size());
  // The same run, with F read in the second frame of contact.
  const auto run = harness::run_vantu6(x_at(320, stage_script::key_time_for(first, c + 1) + " F\n+15000 q\n"), kArgs);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto fs = stage_trace::frames(run);
  ASSERT_EQ(stage_trace::frame_of_key(run, fs, 'F'), static_cast<long>(c + 1));
  const long bomb_x = fs[c].get("bomb_x"), bomb_y = fs[c].get("bomb_y");
  // The rocket waits at 395 for the 15 frames before the firing animation's
  // last, and the bomb, shot down where it sits, is shot again in each.
  for (std::size_t n = c + 1; n <= c + 15; ++n) {
    SCOPED_TRACE("frame " + std::to_string(fs[n].get("n")));
    EXPECT_EQ(fs[n].get("egg_hit"), static_cast<long>(n - c));
    EXPECT_EQ(fs[n].get("bomb_on"), 0);
    EXPECT_EQ(fs[n].get("bomb_x"), bomb_x);
    EXPECT_EQ(fs[n].get("bomb_y"), bomb_y);
  }
  EXPECT_EQ(fs[c + 16].get("egg_hit"), 15) << "the climbing rocket has left the bomb's box";
  // A shot bomb still touches the XIA: the shield still runs out.
  EXPECT_EQ(fs.back().get("quit"), 1);
  EXPECT_EQ(fs.size(), c + 21);
}

TEST_F(BombOnTheXia, ARocketMeetingTheFallingBombFlashesHitItAndTheTimerFadesIt) {
  // F read right after the release: the rocket climbs at x 320 into the bomb that
  // falls straight onto the XIA.
  const auto first = stage_trace::frames(*run_);
  std::size_t release = 0;
  for (std::size_t n = 1; n < first.size() && !release; ++n) {
    if (first[n].get("bomb_on") == 1) release = n;
  }
  ASSERT_GT(release, 0u);
  auto args = kArgs;
  args.push_back("--trace-tones");
  const auto run = harness::run_vantu6(x_at(320, stage_script::key_time_for(first, release + 1) + " F\n+3000 q\n"), args);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto ps = stage_trace::plays(run);
  ASSERT_EQ(ps.size(), 1u);
  const stage_trace::Play& p = ps[0];
  std::size_t shot = 0;
  for (std::size_t n = 1; n < p.frames.size() && !shot; ++n) {
    if (p.frames[n].get("egg_hit") == 1) shot = n;
  }
  ASSERT_GT(shot, 0u) << "the rocket met the bomb";
  EXPECT_FLOAT_EQ(static_cast<float>(p.frames[shot].real("hit_count")), 0.002f)
      << "started by the shot, one more increment in the timer step";

  // "Hit it !" drawn 30 times over itself: 10 magenta, 10 blue, 10 light magenta,
  // each followed by its tones; the last pass's are 29 x 3, then 29 x 10 to 29 x 29.
  std::vector<long> colours, after_last;
  for (const auto& e : p.during.at(shot)) {
    const std::string ev = harness::field(e, "ev");
    if (ev == "text" && harness::field(e, "s") == "Hit it !") {
      colours.push_back(harness::num(e, "color"));
      EXPECT_EQ(harness::num(e, "font"), 8);
      EXPECT_EQ(harness::num(e, "size"), 1);
      EXPECT_EQ(harness::num(e, "x"), 440);
      EXPECT_EQ(harness::num(e, "y"), 460);
      after_last.clear();
    } else if (ev == "tone") {
      after_last.push_back(harness::num(e, "hz"));
    }
  }
  std::vector<long> expect(10, 5);
  expect.insert(expect.end(), 10, 1);
  expect.insert(expect.end(), 10, 13);
  EXPECT_EQ(colours, expect);
  std::vector<long> last_tones = {87};
  for (int k = 10; k <= 29; ++k) last_tones.push_back(29 * k);
  ASSERT_GE(after_last.size(), last_tones.size());
  EXPECT_EQ(std::vector<long>(after_last.begin(), after_last.begin() + 21), last_tones);

  // With no second shot in between, the fade comes in the 19th frame counting the
  // shot's: the first pass in the colour in force, 14 blue, 14 magenta, 1 black.
  for (std::size_t n = shot + 1; n < shot + 18; ++n) {
    ASSERT_EQ(p.frames.at(n).get("egg_hit"), 1) << "frame " << n + 1;
    for (const auto& t : p.of(n, "text")) EXPECT_NE(harness::field(t, "s"), "Hit it !") << "frame " << n + 1;
  }
  std::vector<long> fade;
  for (const auto& t : p.of(shot + 18, "text"))
    if (harness::field(t, "s") == "Hit it !") fade.push_back(harness::num(t, "color"));
  ASSERT_EQ(fade.size(), 30u);
  EXPECT_EQ(std::vector<long>(fade.begin() + 1, fade.end() - 1),
            [] {
              std::vector<long> v(14, 1);
              v.insert(v.end(), 14, 5);
              return v;
            }());
  EXPECT_EQ(fade.back(), 0);
  EXPECT_EQ(p.frames.at(shot + 18).real("hit_count"), 0.0);
}

TEST(Bombs, ReachingTheSeaLateInABurningSavesTheXia) {
  // A bomb from x 80 falls far from the XIA; find the frame it reaches the sea.
  const auto first_run = harness::run_vantu6(x_at(80, "+12000 q\n"), kArgs);
  const auto first = stage_trace::frames(first_run);
  std::size_t s = 0;
  for (std::size_t n = 1; n < first.size() && !s; ++n) {
    if (first[n].get("flame_anim") == 1) s = n;
  }
  ASSERT_GT(s, 30u);
  ASSERT_EQ(first[s].get("fla"), 1);

  // e read 22 frames before: the XIA burns up to fla 22 when the bomb lands.
  const auto run = harness::run_vantu6(x_at(80, stage_script::key_time_for(first, s - 22) + " e\n+3000 q\n"), kArgs);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto fs = stage_trace::frames(run);
  ASSERT_EQ(stage_trace::frame_of_key(run, fs, 'e'), static_cast<long>(s - 22));
  EXPECT_EQ(fs[s - 1].get("flame_anim"), 2);
  EXPECT_EQ(fs[s - 1].get("fla"), 22);
  // The splash starts from fla 22 and is cleared in the same frame's flame step.
  EXPECT_EQ(fs[s].get("bomb_on"), 0);
  EXPECT_EQ(fs[s].get("flame_anim"), 0);
  EXPECT_EQ(fs[s].get("fla"), 0);
  for (std::size_t n = s; n < fs.size(); ++n) {
    if (fs[n].get("quit")) {
      EXPECT_EQ(n + 1, fs.size()) << "only the q key ends the stage";
    }
  }
  const auto texts = harness::strings_drawn(run);
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Damn! XIA is out fo control !"), texts.end());
}

TEST(Bombs, FirstReleaseOfAStageCutsTheSeaLineAtTheOldBombX) {
  // Stage one leaves its last bomb at x 80; stage two's first release erases the
  // old bomb's box there, through the new sea line at y 445.
  const std::string keys = x_at(80, "+500 q\nwait y\n+600 X\n+400 q\n");
  const auto first_run = harness::run_vantu6(keys, kArgs);
  ASSERT_EQ(first_run.status, 0) << first_run.err;
  const auto first = stage_trace::frames(first_run);
  std::size_t release = 0;
  for (std::size_t n = 1; n < first.size() && !release; ++n) {
    if (first[n].get("n") < first[n - 1].get("n")) {
      for (std::size_t m = n; m < first.size() && !release; ++m) {
        if (first[m].get("bomb_on") == 1) release = m;
      }
    }
  }
  ASSERT_GT(release, 0u) << "stage two released a bomb";
  ASSERT_EQ(first[release - 1].get("bomb_x"), 80);

  char snap[64];
  // Snapshot times are whole milliseconds: the first one after that frame.
  std::snprintf(snap, sizeof snap, "%.0f:sea.png", std::ceil(first[release].real("t")));
  auto args = kArgs;
  args.insert(args.end(), {"--snap", snap});
  const auto run = harness::run_vantu6(keys, args);
  harness::Snapshot shot;
  ASSERT_TRUE(shot.load(run.dir + "/sea.png")) << run.err;
  EXPECT_EQ(shot.row(70, 90, 445), "####.............####");
}

}  // namespace
