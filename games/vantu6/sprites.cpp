// The stage's sprites (UFO, bomb, XIA, rocket gauge, rocket, flame), drawn from
// primitives at a reference point, and the inclusive hit boxes around such points.
#include "sprites.h"

#include "interface.h"
#include "state.h"

namespace vantu6 {

void ufo(int x, int y, int ship_color, int eye) {
  setcolor(eye);
  setfillstyle(SOLID_FILL, ship_color);
  fillellipse(x, y, 20, 8);
  // The rim: the lower half of a smaller ellipse, sagging across the body.
  ellipse(x, y - 4, 190, 357, 20, 6);
  line(x + 7, y - 6, x + 10, y - 12);
  circle(x + 10, y - 12, 2);
  line(x - 7, y - 6, x - 10, y - 12);
  circle(x - 10, y - 12, 2);
}

void draw_bomb(int bomb_x, int bomb_y) {
  const int b = bomb_x;
  const int c = bomb_y;
  setcolor(BLUE);
  setfillstyle(SOLID_FILL, WHITE);
  fillellipse(b, c - 12, 6, 7);
  setcolor(DARKGRAY);
  line(b - 4, c - 16, b - 1, c - 13);
  line(b + 4, c - 16, b + 1, c - 13);
  circle(b - 1, c - 13, 1);
  circle(b + 1, c - 13, 1);
  setfillstyle(SOLID_FILL, LIGHTRED);
  fillellipse(b, c - 8, 3, 2);
}

void ship(int ship_x, int ship_y, int i) {
  // Eight corners into polygon_2; its ninth point is never written or drawn.
  const int x = ship_x;
  const int y = ship_y;
  const int corners[16] = {
      x - 30,     y + 40,  // left leg: outer base
      x - 7 - i,  y,       //           tip
      x - 1 - i,  y + 15,  //           inner knee
      x - 20,     y + 40,  //           inner base
      x + 30,     y + 40,  // right leg, mirrored
      x + 7 + i,  y,
      x + 1 + i,  y + 15,
      x + 20,     y + 40,
  };
  for (int n = 0; n < 16; n++) polygon_2[n] = corners[n];

  setcolor(LIGHTRED);
  setfillstyle(SOLID_FILL, CYAN);
  fillpoly(8, polygon_2);
  setcolor(YELLOW);
  line(x - 7, y + 30, x + 7, y + 30);
  setcolor(LIGHTMAGENTA);
  line(x - 5, y + 33, x + 5, y + 33);
  setcolor(YELLOW);
  line(x - 7, y + 36, x + 7, y + 36);
  arc(x, y, 0, 180, 8);  // the dome
  setcolor(GREEN);
  arc(x, y, 230, 310, 9);
}

// The outline of a rocket with its lower-left fin corner at (r, s): the same shape
// as firerocket's with its reference point at (r + 10, s - 5).
static void gauge_rocket_outline(int r, int s) {
  const int points[18] = {r,      s,      r + 5,  s - 10, r + 5,  s - 25,
                          r + 10, s - 30, r + 15, s - 25, r + 15, s - 10,
                          r + 20, s,      r + 10, s - 5,  r,      s};
  for (int n = 0; n < 18; n++) polygon[n] = points[n];
}

void rock_left(int no_rock) {
  // Works on the globals rock_x, rock_y and i, and leaves them behind.
  rock_x = 10;
  rock_y = 480;
  setcolor(WHITE);
  for (i = 0; i < 9 - no_rock; i++) {
    gauge_rocket_outline(rock_x, rock_y);
    setfillstyle(SOLID_FILL, i + 4);
    fillpoly(9, polygon);
    rock_x = wrap16(rock_x + 25);
  }
}

void firerocket(int rock_x, int rock_y, int color) {
  const int r = rock_x;
  const int s = rock_y;
  const int points[18] = {r - 10, s + 5,  r - 5,  s - 5,  r - 5,  s - 20,
                          r,      s - 25, r + 5,  s - 20, r + 5,  s - 5,
                          r + 10, s + 5,  r,      s,      r - 10, s + 5};
  for (int n = 0; n < 18; n++) polygon[n] = points[n];
  // Outlined black, so only the fill shows and colour 0 erases the rocket.
  setcolor(BLACK);
  setfillstyle(SOLID_FILL, color);
  fillpoly(9, polygon);
}

void flame(int flame_x, int flame_y, int fla) {
  const int f = flame_x;
  const int g = flame_y;
  // The tip is worked out in single precision and truncated.
  const int tip = trunc16(static_cast<float>(g - 18) - 1.5f * static_cast<float>(fla));
  const int corners[16] = {
      f - 9,             g,
      f - 11 - fla,      g - 15 - fla,
      f - 4 - fla / 3,   g - 5 - fla / 2,
      f,                 tip,
      f + 4 + fla / 3,   g - 5 - fla / 2,
      f + 11 + fla,      g - 15 - fla,
      f + 9,             g,
      f - 9,             g,
  };
  for (int n = 0; n < 16; n++) polygon_3[n] = corners[n];

  // Each later rule overrides the earlier; frames 20 and 40 are black and erase
  // every smaller frame before them.
  if (fla % 2 == 0) {
    setfillstyle(SOLID_FILL, YELLOW);
    setcolor(LIGHTRED);
  }
  if (fla % 2 == 1) {
    setfillstyle(SOLID_FILL, LIGHTRED);
    setcolor(RED);
  }
  if (fla == 20) {
    setfillstyle(SOLID_FILL, BLACK);
    setcolor(BLACK);
  }
  if (fla == 40) {
    setfillstyle(SOLID_FILL, BLACK);
    setcolor(BLACK);
  }
  fillpoly(8, polygon_3);
}

// The hit tests compare as the game's 16-bit ints, every bound included.
int check_ufo(int obj_x, int obj_y, int bullet_x, int bullet_y) {
  const int16 ox = wrap16(obj_x), oy = wrap16(obj_y), bx = wrap16(bullet_x), by = wrap16(bullet_y);
  return (bx >= ox - 20 && bx <= ox + 20 && by >= oy - 15 && by <= oy + 15) ? 1 : 0;
}

int check_tank(int tank_x, int tank_y, int bomb_x, int bomb_y) {
  const int16 tx = wrap16(tank_x), ty = wrap16(tank_y), bx = wrap16(bomb_x), by = wrap16(bomb_y);
  return (bx >= tx - 35 && bx <= tx + 35 && by >= ty && by <= ty + 20) ? 1 : 0;
}

int check_bomb(int bomb_x, int bomb_y, int bullet_x, int bullet_y) {
  const int16 ox = wrap16(bomb_x), oy = wrap16(bomb_y), bx = wrap16(bullet_x), by = wrap16(bullet_y);
  return (bx >= ox - 7 && bx <= ox + 7 && by >= oy - 10 && by <= oy + 20) ? 1 : 0;
}

void erase_xia(int tank_x, int tank_y) {
  setcolor(BLACK);
  setfillstyle(SOLID_FILL, BLACK);
  bar3d(tank_x - 30, tank_y - 10, tank_x + 30, tank_y + 40, 0, 0);
}

void clear_energy_box() {
  setcolor(BLUE);
  setfillstyle(EMPTY_FILL, BLUE);
  bar3d(kEnergyLeft, kEnergyTop, kEnergyRight, kEnergyBottom, 0, 0);
}

void clear_score_area() {
  setcolor(BLACK);
  setfillstyle(SOLID_FILL, BLACK);
  bar3d(260, 450, 340, 470, 0, 0);
}

void stage_banner(const char* title) {
  setcolor(BROWN);
  settextstyle(FONT_GOTHIC, HORIZ_DIR, 8);
  outtextxy(320, 240, title);
  delay(500);
}

}  // namespace vantu6
