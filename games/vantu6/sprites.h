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

}  // namespace vantu6
