// The stage state that main holds for the whole program run, and the module-level
// variables that every routine shares (the loop counters, flag, the magazine and
// the drawing scratch of the rocket sprites).
#pragma once

#include "arith.h"

namespace vantu6 {

// Room to spare over the longest text formatted into it (57 characters).
constexpr int kXmsgSize = 80;

// The values the stage state starts the program with and returns to after each run.
constexpr int16 kRockColourStart = 14;  // the flying rocket's colour, where its cycle starts
constexpr int16 kUfoColour1Start = 8;   // the UFOs' two colours (ufo's ship_color and eye)
constexpr int16 kUfoColour2Start = 2;
constexpr int16 kBombYStart = 460;      // the bomb's y while none is released

struct StageState {
  int16 x = 0;             // centre x of the middle UFO
  int16 y = 0;             // centre y of the formation
  float rand = 0.0f;       // phase of the formation's sine motion
  int16 tank_x = 0;        // centre x of the XIA
  int16 tank_y = 0;        // top y of the XIA
  char c = 0;              // the key read in the keyboard step
  int16 quit = 0;
  int16 hit = 0;
  int16 fire_anim = 0;
  int16 fa = 0;
  int16 color_change = 0;
  int16 rock_color = kRockColourStart;
  int16 rock_gone = 0;
  int16 ufo_col1 = kUfoColour1Start;
  int16 ufo_col2 = kUfoColour2Start;
  int16 bomb_on = 0;
  int16 bomb_x = 0;
  int16 bomb_y = kBombYStart;
  int16 flame_anim = 0;
  int16 fla = 0;
  int16 tank_en = 0;
  int16 egg_hit = 0;
  int16 ener_x = 0;
  int16 ener_y = 0;
  int16 ener_color = 0;
  int16 ener_count = 0;
  float hit_count = 0.0f;
  float reload_count = 0.0f;
  float score_count = 0.0f;
  char xmsg[kXmsgSize] = {};
  char ans = 0;
};

// Sets the program-start values of the stage state.
void set_program_start(StageState& s);

// Module-level variables, named as the game names them: the loop counters i, j, k
// (shared between routines, so a routine may leave them for the next), flag, the
// rocket's position, and the point lists the sprites fill before each fillpoly:
// polygon for the rocket (nine points), polygon_2 for the XIA (eight corners; its
// ninth point is never written or drawn) and polygon_3 for the flame (eight points).
//
// Each of the game's variables is one per thread, starting at its program-start value
// in every thread as in a process of its own: a game played on a thread shares nothing
// with a game on another (two runs at once in one process, as the machine allows).
extern constinit thread_local int16 i, j, k;
extern constinit thread_local int16 flag;
extern constinit thread_local int16 rock_x, rock_y;
extern constinit thread_local int polygon[18];
extern constinit thread_local int polygon_2[18];
extern constinit thread_local int polygon_3[16];

// The magazine: ten rocket slots and the current slot index.
constexpr int kSlots = 10;
// A rocket slot's y before it is fired: just above the XIA.
constexpr int kRocketStartY = 395;
extern constinit thread_local int fire_on[kSlots];
extern constinit thread_local int fire_at[kSlots];
extern constinit thread_local int bullet_y[kSlots];
extern constinit thread_local int16 no_rock;

// Every slot back above the XIA, not in flight and at x 0 (a full magazine), with i
// left at kSlots as the game's loop leaves it.
void reload_magazine();
// Every rocket stopped where it was last drawn: y back above the XIA, not in flight;
// fire_at stays. i is left at kSlots.
void stop_rockets();

// There is a current slot only while no_rock lies in 0..9.
inline bool has_current_slot() { return no_rock >= 0 && no_rock <= 9; }
// The current rocket is in flight.
inline bool current_in_flight() { return has_current_slot() && fire_on[no_rock] == 1; }

// The score as the game computes it: egg_hit * 100 + hit * hit * 1500. Shown as
// its true value where the 16-bit result would have wrapped (see docs/NOT-BUGS.md).
long score_of(const StageState& s);

}  // namespace vantu6
