// Placeholder bodies until the formation, bombs and destruction land.
#include "stage.h"
namespace vantu6 {
void ufo_motion_step(StageState&) {}
void bomb_shot_step(StageState&) {}
void bomb_release(StageState&) {}
void bomb_fall_step(StageState&) {}
void xia_contact_step(StageState&) {}
void shield_check(StageState&) {}
void flame_step(StageState&) {}
void ufo_hit_step(StageState&) {}
void final_explosion(StageState&) {}
void xia_destruction(StageState&) {}
void stage_won(StageState&) {}
}  // namespace vantu6
