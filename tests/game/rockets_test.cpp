// The XIA's rockets in play: F taken only when no rocket flies, the press that
// empties the magazine and the reload in the same frame with its flashes, tones
// and fade, r on the launcher and with nothing fired, and the rockets' colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness.h"
#include "stage_script.h"
#include "stage_trace.h"

namespace {

using namespace stage_script;
using namespace stage_trace;

TEST(Rockets, FireIsTakenOnlyWhenNoRocketFlies) {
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


TEST(Rockets, EleventhPressEmptiesTheMagazineAndTheReloadFollowsInTheSameFrame) {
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
  // The score display of that frame takes the fade's text style.
  for (const auto& t : p.of(f11 + 18, "text")) {
    if (harness::num(t, "x") != 300 || harness::num(t, "y") != 460) continue;
    EXPECT_EQ(harness::num(t, "font"), 8) << harness::field(t, "s");
    EXPECT_EQ(harness::num(t, "size"), 1);
  }
  EXPECT_EQ(p.frames.at(f11 + 18).real("reload_count"), 0.0);
}


TEST(Rockets, RStopsTheRocketOnTheLauncherAndTheNextPressFiresTheNextSlot) {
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


TEST(Rockets, RocketColoursStepDownFromThirteenAndWrapToFourteen) {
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


TEST(Rockets, FiringAnimationFallsInToneAndTheClimbSweepsDownToTwentyHertz) {
  const auto run = run_stage(start_then("+0 F\n+2500 q\nwait n\n"), {"--trace-tones"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Play p = plays(run).at(0);
  const long fired = p.frame_of_key('F');
  ASSERT_GT(fired, 0);
  std::vector<long> sweep;
  for (int hz = 2000; hz >= 20; hz -= 2) sweep.push_back(hz);
  int animation_frames = 0, climbs = 0;
  for (long f = fired; f < static_cast<long>(p.frames.size()); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    std::vector<long> tones;
    for (const auto& t : p.of(f, "tone")) tones.push_back(harness::num(t, "hz"));
    const Frame& before = p.frames.at(f - 1);
    const Frame& now = p.frames.at(f);
    const bool climbed = now.in_flight() && now.slot("bullet_y", 0) == before.slot("bullet_y", 0) - 25;
    if (f == fired || before.get("fire_anim") == 1) {
      // 40 Hz falling by 2 a frame; from fa 11 on the values are 18 Hz or less and
      // change nothing: only the formation's silence or hum is heard then.
      ++animation_frames;
      const long fa = f == fired ? 0 : before.get("fa");
      const long hz = (20 - fa) * 2;
      if (hz > 18) {
        ASSERT_FALSE(tones.empty());
        EXPECT_EQ(tones.back(), hz);
      } else if (!climbed) {
        for (long t : tones) EXPECT_TRUE(t == 0 || t == 1500 || t == 3000) << t;
      }
    }
    if (climbed) {
      ++climbs;
      // The sweep runs whole within the frame; a bomb's warning sweep may follow it
      // in the same frame once the rocket has hit.
      const auto start = std::find(tones.begin(), tones.end(), 2000L);
      ASSERT_GE(tones.end() - start, static_cast<long>(sweep.size()));
      EXPECT_EQ(std::vector<long>(start, start + static_cast<long>(sweep.size())), sweep);
    }
  }
  EXPECT_EQ(animation_frames, 16);
  EXPECT_GE(climbs, 10);
}

}  // namespace
