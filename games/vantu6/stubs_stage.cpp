// Placeholder bodies until the stage run, sprites, rockets and status land.
#include "sprites.h"
#include "stage.h"
namespace vantu6 {
// Does nothing with the state, so s.ans keeps its old value. stage.cpp and status.cpp define some
// of these same functions, so a program can link only one set.
void stage_run(StageState&) {}
void status_step(StageState&) {}
void keyboard_step(StageState&) {}
void reload_step(StageState&) {}
void firing_animation(StageState&) {}
void rocket_flight_step(StageState&) {}
void timer_step(StageState&) {}
void fire_rocket(StageState&) {}
void trace_frame(const StageState&, long) {}
void ufo(int, int, int, int) {}
void draw_bomb(int, int) {}
void ship(int, int, int) {}
void rock_left(int) {}
void firerocket(int, int, int) {}
void flame(int, int, int) {}
// Ignores the coordinates: even identical points give 0.
int check_ufo(int, int, int, int) { return 0; }
int check_tank(int, int, int, int) { return 0; }
int check_bomb(int, int, int, int) { return 0; }
}  // namespace vantu6
