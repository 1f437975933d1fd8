// The stage run and the steps of its frame, one file per step group:
//   stage.cpp       stage start, frame loop, keyboard step, end of a stage run
//   rockets.cpp     firing, reload step, firing animation, rocket flight step
//   formation.cpp   UFO motion step, UFO hit step, final explosion, stage-won sequence
//   bombs.cpp       bomb shot, release, fall, XIA contact, shield check, flame step
//   destruction.cpp the XIA destruction and sinking
//   status.cpp      status step and timer step
#pragma once

#include "state.h"

namespace vantu6 {

// One stage run, from the "Stage One" banner to the continue prompt; sets s.ans.
void stage_run(StageState& s);

// The frame's steps, in frame order.
void status_step(StageState& s);        // 1
void keyboard_step(StageState& s);      // 2
void ufo_motion_step(StageState& s);    // 3
void reload_step(StageState& s);        // 4
void firing_animation(StageState& s);   // 5
void rocket_flight_step(StageState& s); // 6
void bomb_shot_step(StageState& s);     // 7
void bomb_release(StageState& s);       // 8
void bomb_fall_step(StageState& s);     // 9
void xia_contact_step(StageState& s);   // 10
void shield_check(StageState& s);       // 11
void flame_step(StageState& s);         // 12
void ufo_hit_step(StageState& s);       // 13
void timer_step(StageState& s);         // 14

// Called from the steps.
void fire_rocket(StageState& s);        // F and f in the keyboard step
void final_explosion(StageState& s);    // from the UFO hit step after the fourth hit
void xia_destruction(StageState& s);    // from the flame step
void stage_won(StageState& s);          // after the frame loop when hit > 3

// The frame event of the trace: frame number n and every stage variable.
void trace_frame(const StageState& s, long n);

}  // namespace vantu6
