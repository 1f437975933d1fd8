// The UFO's bombs and the XIA's shield: shooting a bomb down, releasing and
// dropping it, its contact with the XIA, the shield check and the flame.
#include "interface.h"
#include "sprites.h"
#include "stage.h"

namespace vantu6 {

namespace {

// A homing bomb steps toward the XIA; straight above its centre it steps right,
// so it swings to and fro across it.
void home_toward_xia(StageState& s, int step) {
  if (s.bomb_x > s.tank_x) {
    s.bomb_x = wrap16(s.bomb_x - step);
  } else {
    s.bomb_x = wrap16(s.bomb_x + step);
  }
}

// The fall of a live bomb in one frame, by the hits the UFO has taken.
void move_bomb(StageState& s) {
  switch (s.hit) {
    case 1:
      s.bomb_y = wrap16(s.bomb_y + 4);
      break;
    case 2:
      s.bomb_y = wrap16(s.bomb_y + random(10));
      if (s.bomb_y > 330) home_toward_xia(s, 5);
      break;
    case 3:
      s.bomb_y = wrap16(s.bomb_y + 10);
      if (s.bomb_y > 150) home_toward_xia(s, 7);
      break;
    default:
      s.bomb_y = wrap16(s.bomb_y + 3);
      break;
  }
}

// Clears the flame's last frame under the bomb, down to just above the sea line.
void clear_flame_box(const StageState& s) {
  bar3d(s.bomb_x - 43, 444, s.bomb_x + 43, s.bomb_y - 64, 0, 0);
}

// The burst of the bomb reaching the sea: 58 919 tone changes, no pause.
void splash_sound() {
  for (i = 1; i <= 19; i++) {
    sound(static_cast<std::uint16_t>(i * 8000));
    for (k = 100; k >= 1; k--) {
      sound((i + k) * 3);
      for (j = 0; j <= 29; j++) sound(j * i / k / 2);
    }
  }
}

// The XIA struck: a shorter burst whose last effective tone is 330 Hz.
void xia_hit_sound() {
  for (i = 10; i <= 19; i++) {
    sound(static_cast<std::uint16_t>(i * 8000));
    for (k = 100; k >= 91; k--) {
      sound((i + k) * 3);
      for (j = 30; j <= 49; j++) sound(j * i / k / 2);
    }
  }
}

}  // namespace

void bomb_shot_step(StageState& s) {
  // The bomb's last position is tested whether or not it is live, so a bomb shot
  // down stays a target until the next release moves it.
  if (!has_current_slot()) return;
  if (!check_bomb(s.bomb_x, s.bomb_y, fire_at[no_rock], bullet_y[no_rock])) return;

  s.bomb_on = 0;

  for (i = 0; i <= 9; i++) {
    setcolor(WHITE);
    circle(s.bomb_x, s.bomb_y, i);
    delay(10);
    setcolor(BLACK);
    circle(s.bomb_x, s.bomb_y, i);
  }

  settextstyle(FONT_COMPLEX, HORIZ_DIR, 1);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  for (i = 0; i <= 29; i++) {
    setcolor(i < 10 ? MAGENTA : (i < 20 ? BLUE : LIGHTMAGENTA));
    outtextxy(kMessageX, kMessageY, "Hit it !");
    sound(i * 3);
    for (k = 10; k <= 29; k++) sound(i * k);
    delay(i / 10);
  }

  float_add(s.hit_count, 0.001);
  s.egg_hit = wrap16(s.egg_hit + 1);
}

void bomb_release(StageState& s) {
  // A bomb leaves the middle UFO only where its x is a multiple of 20.
  if (!(s.hit > 0 && s.bomb_on != 1 && s.x % 20 == 0 && s.flame_anim == 0)) return;

  // What is left of the previous bomb, at its old position.
  setcolor(BLACK);
  setfillstyle(SOLID_FILL, BLACK);
  bar3d(s.bomb_x - 6, s.bomb_y - 19, s.bomb_x + 6, s.bomb_y - 1, 0, 0);

  s.bomb_x = s.x;
  s.bomb_y = s.y;
  s.bomb_on = 1;
  ship(s.tank_x, s.tank_y, 0);
}

void bomb_fall_step(StageState& s) {
  // A bomb that touches the XIA stays where it is.
  if (check_tank(s.tank_x, s.tank_y, s.bomb_x, s.bomb_y) || s.bomb_on != 1) return;

  if (s.bomb_y > 435) {
    // The sea: the splash covers the bomb and its end clears it.
    s.bomb_on = 0;
    s.flame_anim = 1;
    splash_sound();
    return;
  }

  if (s.bomb_y < 140) {
    for (i = 1000; i >= 2; i -= 2) sound(i);
  }

  setcolor(BLACK);
  setfillstyle(SOLID_FILL, BLACK);
  bar3d(s.bomb_x - 6, s.bomb_y - 19, s.bomb_x + 6, s.bomb_y, 0, 0);

  move_bomb(s);

  if (s.flame_anim > 0) {
    setcolor(BLACK);
    setfillstyle(EMPTY_FILL, BLACK);
    clear_flame_box(s);
    ship(s.tank_x, s.tank_y, 0);
  }

  draw_bomb(s.bomb_x, s.bomb_y);
}

void xia_contact_step(StageState& s) {
  // Tested whether or not the bomb is live: one unit of shield per frame of contact.
  if (!check_tank(s.tank_x, s.tank_y, s.bomb_x, s.bomb_y)) return;

  s.flame_anim = 2;
  s.tank_en = wrap16(s.tank_en + 1);
  xia_hit_sound();

  setbkcolor(BROWN);
  setbkcolor(LIGHTRED);
  setbkcolor(RED);
  setbkcolor(BLACK);
  setbkcolor(BLACK);
}

void shield_check(StageState& s) {
  // The 21st frame of contact: the flame step of this frame destroys the XIA.
  if (s.tank_en > 20) {
    s.quit = 1;
    s.tank_en = 0;
    s.flame_anim = 2;
    s.fla = 30;
  }
}

void flame_step(StageState& s) {
  // The flame stands on the base line at the bomb's current x, so it follows a
  // bomb that homes sideways.
  switch (s.flame_anim) {
    case 1:
      if (s.fla < 20) {
        flame(s.bomb_x, 440, s.fla);
        s.fla = wrap16(s.fla + 1);
      } else {
        flame(s.bomb_x, 440, 20);  // the black frame that covers every smaller one
        s.fla = 0;
        // The box is outlined in colour 0, which the erasing flame left in force.
        setfillstyle(EMPTY_FILL, BLACK);
        clear_flame_box(s);
        s.flame_anim = 0;
        ship(s.tank_x, s.tank_y, 0);
      }
      break;
    case 2:
      if (s.fla < 30) {
        flame(s.bomb_x, 440, s.fla);
        s.fla = wrap16(s.fla + 1);
        ship(s.tank_x, s.tank_y, 0);
      } else {
        xia_destruction(s);
      }
      break;
    default:
      break;
  }
}

}  // namespace vantu6
