// The stage's sprites, drawn from primitives at a reference point, and the hit
// tests that compare a point with an inclusive box around a reference point.
#pragma once

namespace vantu6 {

void ufo(int x, int y, int ship_color, int eye);
void draw_bomb(int bomb_x, int bomb_y);
void ship(int ship_x, int ship_y, int i);
void rock_left(int no_rock);
void firerocket(int rock_x, int rock_y, int color);
void flame(int flame_x, int flame_y, int fla);

int check_ufo(int obj_x, int obj_y, int bullet_x, int bullet_y);
int check_tank(int tank_x, int tank_y, int bomb_x, int bomb_y);
int check_bomb(int bomb_x, int bomb_y, int bullet_x, int bullet_y);

// Places the stage's steps share, each named once.
// The UFO energy box of the status display: (10, 20) to (240, 45).
constexpr int kEnergyLeft = 10, kEnergyTop = 20, kEnergyRight = 240, kEnergyBottom = 45;
// Where the score area's text stands ("Score" and the score), centred.
constexpr int kScoreX = 300, kScoreY = 460;
// Where the messages "Rockets Reloaded!" and "Hit it !" stand, centred.
constexpr int kMessageX = 440, kMessageY = 460;

// The XIA's erase box, black: (tank_x - 30, tank_y - 10) to (tank_x + 30, tank_y + 40).
void erase_xia(int tank_x, int tank_y);
// The energy box emptied inside its blue frame; blue stays in force.
void clear_energy_box();
// The score area, black: (260, 450) to (340, 470); black stays in force.
void clear_score_area();
// A stage's banner ("Stage One", "Stage Two") in brown gothic 8 at the screen's
// centre, in the justification in force, and its half second.
void stage_banner(const char* title);

}  // namespace vantu6
