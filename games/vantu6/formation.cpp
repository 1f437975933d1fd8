// The UFO formation: its motion step, the hit step on the middle UFO, the final
// explosion after the fourth hit and the stage-won sequence with the falling wreck.
#include <cmath>
#include <cstdio>

#include "interface.h"
#include "sprites.h"
#include "stage.h"

namespace vantu6 {

namespace {

// One move of the formation along its sweep, by the hits taken and the direction.
// The phase advances differently to the right and to the left at hits 1 and 2;
// at hit 3 the step in x is drawn before the phase increment.
void move_formation(StageState& s) {
  if (flag != 0 && flag != 1) return;  // flag still holds the destruction's scratch
  const int dir = flag == 0 ? 1 : -1;
  switch (s.hit) {
    case 1:
      s.x = wrap16(s.x + dir * 20);
      float_add(s.rand, flag == 0 ? 1.0 : 1.2);
      break;
    case 2:
      s.x = wrap16(s.x + dir * 20);
      float_add(s.rand, flag == 0 ? 0.5 : 0.3);
      break;
    case 3: {
      const int step = random(30);
      s.x = wrap16(s.x + dir * step);
      float_add(s.rand, random(10) * 0.1 + 0.001);
      break;
    }
    default:
      s.x = wrap16(s.x + dir * 20);
      float_add(s.rand, 0.5);
      break;
  }
}

// The colours and the tone that a hit gives the formation, by the new count.
struct HitLook {
  int body;
  int outline;
  int tone_hz;
};
constexpr HitLook kHitLooks[] = {{6, 15, 80}, {4, 14, 40}, {9, 12, 200}};

}  // namespace

void ufo_motion_step(StageState& s) {
  ufo(s.x, s.y, 0, 0);
  ufo(s.x + 40, s.y, 0, 0);
  ufo(s.x - 40, s.y, 0, 0);

  // The phase is read before this frame's increment.
  s.y = trunc16(std::sin(static_cast<double>(s.rand)) * 30.0 + 80.0);

  if (s.x > 640) flag = 1;
  if (s.x < 0) flag = 0;
  move_formation(s);

  // While the most recent rocket flies, the virtual images vanish and the middle
  // UFO shows light grey.
  if (current_in_flight()) {
    ufo(s.x, s.y, 7, 10);
  } else {
    ufo(s.x, s.y, s.ufo_col1, s.ufo_col2);
    ufo(s.x + 40, s.y, s.ufo_col1, s.ufo_col2);
    ufo(s.x - 40, s.y, s.ufo_col1, s.ufo_col2);
  }

  delay(20);

  // The hum at the bottom of the sweep; otherwise this silences whatever the
  // previous frame left sounding.
  if (s.y >= 109) {
    sound(0);
    sound(1500);
    sound(3000);
  } else {
    nosound();
  }
}

void ufo_hit_step(StageState& s) {
  // Only the most recently fired rocket is tested, in flight or not, and only
  // against the middle UFO.
  if (!has_current_slot()) return;
  if (!check_ufo(s.x, s.y, fire_at[no_rock], bullet_y[no_rock])) return;

  s.hit = wrap16(s.hit + 1);
  firerocket(fire_at[no_rock], bullet_y[no_rock] - 10, 0);

  // Clears the energy box; the status step refills it for the new count.
  clear_energy_box();

  if (s.hit >= 1 && s.hit <= 3) {
    const HitLook& look = kHitLooks[s.hit - 1];
    s.ufo_col1 = wrap16(look.body);
    s.ufo_col2 = wrap16(look.outline);
    sound(look.tone_hz);
  }

  ufo(s.x, s.y, 0, 0);

  // The UFO shakes hit * 10 times, over a wider span with every hit.
  const int shakes = s.hit * 10;
  for (i = 0; i < shakes; i++) {
    k = wrap16(random(s.hit * 10));
    const int u = s.x - (s.hit * 5) / 2 + k;
    ufo(u, s.y, s.ufo_col1, s.ufo_col2);
    delay(40);
    ufo(u, s.y, 0, 0);
    sound(random(5000));
  }
  nosound();

  setcolor(BLACK);
  circle(fire_at[no_rock], bullet_y[no_rock], 2);
  // The spent rocket moves to the top, so it cannot hit again; the flight step
  // retires it in a later frame.
  bullet_y[no_rock] = 0;

  if (s.hit > 3) final_explosion(s);
}

void final_explosion(StageState& s) {
  // A dense rising noise: 150 tone changes per step, the products wrapping to 16
  // bits; every 50 steps the UFO flashes in new colours.
  for (i = 1000; i < 3000; i++) {
    sound(i);
    for (k = 1; k <= 149; k++) sound(static_cast<std::uint16_t>(i * k));
    if (i % 50 == 0) {
      s.ufo_col1 = wrap16(random(7) + 8);
      s.ufo_col2 = wrap16(random(7) + 8);
      ufo(s.x, s.y, s.ufo_col1, s.ufo_col2);
    }
  }

  delay(10);
  setlinestyle(DOTTED_LINE, 1, THICK_WIDTH);

  // Growing rings, each shown and erased.
  for (i = 1; i <= 29; i++) {
    sound((i * 250) / 40);
    setcolor(i % 2 == 0 ? RED : LIGHTBLUE);
    circle(s.x, s.y, i);
    delay(i / 6);
    setcolor(BLACK);
    circle(s.x, s.y, i);
  }

  setlinestyle(DOTTED_LINE, 1, NORM_WIDTH);

  // Shrinking rings.
  for (i = 30; i >= 11; i--) {
    sound((i * 250) / 60);
    setcolor(i % 2 == 0 ? RED : YELLOW);
    circle(s.x, s.y, i);
    delay(i / 2);
    setcolor(BLACK);
    circle(s.x, s.y, i);
  }

  // Growing rings that stay on the screen.
  for (i = 10; i <= 39; i++) {
    if (i % 2 == 0) {
      sound(i * 10);
      setcolor(YELLOW);
    } else {
      sound(i * 100);
      setcolor(BROWN);
    }
    circle(s.x, s.y, i);
    delay(i / 2);
  }

  // Shrinking rings from the outside in, each erased.
  for (i = 40; i >= 1; i--) {
    if (i % 2 == 0) {
      sound(i * 50);
      setcolor(RED);
    } else {
      sound(i * 250);
      setcolor(YELLOW);
    }
    circle(s.x, s.y, i);
    delay(i);
    setcolor(BLACK);
    circle(s.x, s.y, i);
  }

  sound(2000);
  delay(500);
  nosound();
  setlinestyle(DOTTED_LINE, 1, NORM_WIDTH);
}

void stage_won(StageState& s) {
  // The wreck falls from the UFO's altitude in steps of 20, growing as it falls.
  i = s.y;
  k = 0;
  while (i < 250) {
    setcolor(YELLOW);
    setfillstyle(SOLID_FILL, YELLOW);
    pieslice(s.x, i, 0, 360, k + 10);
    delay(50);
    setcolor(BLACK);
    setfillstyle(SOLID_FILL, BLACK);
    pieslice(s.x, i, 0, 360, k + 10);
    i = wrap16(i + 20);
    k = wrap16(k + 1);
  }
  setcolor(YELLOW);
  setfillstyle(SOLID_FILL, YELLOW);
  pieslice(s.x, i + 70, 0, 360, k + 10);

  // The final score, shown for an instant in the score area, in the text style
  // the timer step left.
  clear_score_area();
  std::snprintf(s.xmsg, sizeof s.xmsg, "%ld", score_of(s));
  setcolor(LIGHTCYAN);
  outtextxy(kScoreX, kScoreY, s.xmsg);

  cleardevice();
  stage_banner("Stage Two");

  for (i = 0; i < 60; i++) printf("Under Developing...\n");
  cleardevice();
}

}  // namespace vantu6
