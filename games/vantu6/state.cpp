// The shared variables and the program-start values of the stage state.
#include "state.h"

namespace vantu6 {

constinit thread_local int16 i = 0, j = 0, k = 0;
constinit thread_local int16 flag = 0;
constinit thread_local int16 rock_x = 0, rock_y = 0;
constinit thread_local int polygon[18] = {};
constinit thread_local int polygon_2[18] = {};
constinit thread_local int polygon_3[16] = {};

constinit thread_local int fire_on[kSlots] = {};
constinit thread_local int fire_at[kSlots] = {};
constinit thread_local int bullet_y[kSlots] = {};
constinit thread_local int16 no_rock = -1;

void reload_magazine() {
  for (i = 0; i < kSlots; i++) {
    bullet_y[i] = kRocketStartY;
    fire_on[i] = 0;
    fire_at[i] = 0;
  }
}

void stop_rockets() {
  for (i = 0; i < kSlots; i++) {
    bullet_y[i] = kRocketStartY;
    fire_on[i] = 0;
  }
}

// Leaves the positions, egg_hit, the three timers and the magazine alone, since stage_start sets
// them at the start of each run. The end-of-run reset does not touch rock_gone, fire_anim or fa,
// so only this call puts those back to zero here.
void set_program_start(StageState& s) {
  s.rand = 0.0f;
  s.quit = s.hit = s.fire_anim = s.fa = s.rock_gone = s.bomb_on = 0;
  s.flame_anim = s.fla = s.ener_count = s.tank_en = s.color_change = 0;
  s.ufo_col1 = kUfoColour1Start;
  s.ufo_col2 = kUfoColour2Start;
  s.rock_color = kRockColourStart;
  s.bomb_x = 0;
  s.bomb_y = kBombYStart;
  flag = 0;
  no_rock = -1;
}

long score_of(const StageState& s) {
  // The casts widen the left operand first, so each product is computed as long: 5 hits give 5 * 5
  // * 1500 = 37500, past the int16 limit of 32767.
  return static_cast<long>(s.egg_hit) * 100 + static_cast<long>(s.hit) * s.hit * 1500;
}

}  // namespace vantu6
