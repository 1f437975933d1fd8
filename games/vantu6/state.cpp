// The shared variables and the program-start values of the stage state.
#include "state.h"

namespace vantu6 {

int16 i = 0, j = 0, k = 0;
int16 flag = 0;
int16 rock_x = 0, rock_y = 0;
int polygon[18] = {};
int polygon_2[18] = {};
int polygon_3[16] = {};

int fire_on[kSlots] = {};
int fire_at[kSlots] = {};
int bullet_y[kSlots] = {};
int16 no_rock = -1;

void set_program_start(StageState& s) {
  s.rand = 0.0f;
  s.quit = s.hit = s.fire_anim = s.fa = s.rock_gone = s.bomb_on = 0;
  s.flame_anim = s.fla = s.ener_count = s.tank_en = s.color_change = 0;
  s.ufo_col1 = 8;
  s.ufo_col2 = 2;
  s.rock_color = 14;
  s.bomb_x = 0;
  s.bomb_y = 460;
  flag = 0;
  no_rock = -1;
}

long score_of(const StageState& s) {
  return static_cast<long>(s.egg_hit) * 100 + static_cast<long>(s.hit) * s.hit * 1500;
}

}  // namespace vantu6
