// The XIA's rockets: firing from the magazine, the reload of a spent magazine,
// the XIA's 16-frame firing animation and the rocket's climb with its tone sweep.
#include "interface.h"
#include "sprites.h"
#include "stage.h"

namespace vantu6 {

void fire_rocket(StageState& s) {
  // One rocket at a time: the next leaves only when the current one has ended.
  if (current_in_flight()) return;
  no_rock = wrap16(no_rock + 1);
  s.color_change = 1;
  // Past the tenth slot the press only empties the magazine: nothing is launched.
  if (has_current_slot()) {
    fire_on[no_rock] = 1;
    fire_at[no_rock] = s.tank_x;
  }
  s.fire_anim = 1;

  // The blank bar ends at y 470, so the fins of a removed icon stay visible
  // below it until the reload redraws the full gauge.
  rock_x = 10;
  rock_y = 470;
  setcolor(BLACK);
  setfillstyle(SOLID_FILL, BLACK);
  bar3d(rock_x, rock_y - 20, 260, rock_y, 0, 0);
  rock_left(no_rock);
  nosound();
  // Counted also when the press only emptied the magazine.
  s.rock_gone = wrap16(s.rock_gone + 1);
}

void reload_step(StageState& s) {
  if (no_rock <= 9) return;
  no_rock = -1;
  reload_magazine();
  settextstyle(FONT_COMPLEX, HORIZ_DIR, 1);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  setcolor(BLACK);
  setfillstyle(SOLID_FILL, BLACK);
  bar3d(360, 450, 480, 470, 0, 0);
  // The message flashes at drawing speed, with no delay; at i 15 no colour is
  // set, so that pass is still green. The last tone (551 Hz) keeps sounding.
  for (i = 0; i < 20; i++) {
    if (i < 8) setcolor(CYAN);
    if (i > 7 && i < 15) setcolor(GREEN);
    if (i > 15) setcolor(LIGHTGREEN);
    outtextxy(kMessageX, kMessageY, "Rockets Reloaded!");
    sound(static_cast<std::uint16_t>(i * 3));
    for (k = 10; k <= 29; k++) sound(static_cast<std::uint16_t>(i * k));
  }
  // Starts the message's fade timer (the timer step).
  float_add(s.reload_count, 0.001);
  rock_left(no_rock);
}

void firing_animation(StageState& s) {
  if (s.fire_anim != 1) return;
  // Nothing is erased between frames: the legs' outline widens frame by frame.
  ship(s.tank_x, s.tank_y, s.fa);
  delay(static_cast<std::uint16_t>((15 - s.fa) / 3));
  sound(static_cast<std::uint16_t>((20 - s.fa) * 2));
  s.fa = wrap16(s.fa + 1);
  if (s.fa > 15) {
    erase_xia(s.tank_x, s.tank_y);
    ship(s.tank_x, s.tank_y, 0);
    s.fa = 0;
    s.fire_anim = 0;
  }
}

void rocket_flight_step(StageState& s) {
  // The rocket waits on the launcher during the firing animation, and one inside
  // the middle UFO's box is left to the UFO hit step of this frame.
  if (s.fire_anim != 0 || !has_current_slot()) return;
  if (check_ufo(s.x, s.y, fire_at[no_rock], bullet_y[no_rock]) != 0) return;

  if (bullet_y[no_rock] < 0) fire_on[no_rock] = 0;  // off the top: the flight ends
  if (fire_on[no_rock] != 1) return;

  // A thousand tone changes with no delay; those of 18 Hz and below change
  // nothing, so 20 Hz keeps sounding after the sweep.
  for (i = 2000; i >= 2; i = wrap16(i - 2)) sound(static_cast<std::uint16_t>(i));
  firerocket(fire_at[no_rock], bullet_y[no_rock] - 10, 0);
  bullet_y[no_rock] -= 25;
  firerocket(fire_at[no_rock], bullet_y[no_rock] - 10, s.rock_color);
  // A new rocket's first step keeps the colour of the one before.
  if (s.color_change == 1) s.rock_color = wrap16(s.rock_color - 1);
  if (s.rock_color < 5) s.rock_color = kRockColourStart;
  s.color_change = 0;
}

}  // namespace vantu6
