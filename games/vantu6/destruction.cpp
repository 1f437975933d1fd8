// The XIA destruction: debris bursts with damage reports, the sea rising over the
// screen with bubbles and depth reports, the break-up and the closing message.
#include <cmath>
#include <cstdio>

#include "interface.h"
#include "sprites.h"
#include "stage.h"

namespace vantu6 {

namespace {

// Every message of the sequence stands centred in the strip from y 350 to 375.
void clear_message_strip() {
  setcolor(BLACK);
  setfillstyle(SOLID_FILL, BLACK);
  bar3d(0, 350, 639, 375, 0, 0);
}

void show_message(const StageState& s) { outtextxy(320, 360, s.xmsg); }

// One piece of debris flying off to one side until it has left the screen. It
// creeps 2 pixels a step until 10 pixels past the XIA's centre, then leaps; each
// step a black star is punched into the XIA and the tone follows the piece.
struct Debris {
  int16 tank_end_x;
  int16 tank_end_y;
};

void fly_debris(const StageState& s, float& rand_t, bool to_right) {
  Debris d{};
  d.tank_end_x = wrap16(s.tank_x + random(40) - 20);
  d.tank_end_y = wrap16(s.tank_y - random(50) + 30);
  j = wrap16(random(8) + 8);
  do {
    setcolor(BLACK);
    arc(d.tank_end_x, d.tank_end_y, 120, 0, 4);

    if (to_right) {
      if (d.tank_end_x < s.tank_x + 10) {
        d.tank_end_x = wrap16(d.tank_end_x + 2);
      } else {
        d.tank_end_x = wrap16(d.tank_end_x + random(20) + 20);
      }
    } else {
      if (d.tank_end_x > s.tank_x - 10) {
        d.tank_end_x = wrap16(d.tank_end_x - 2);
      } else {
        d.tank_end_x = wrap16(d.tank_end_x - (random(20) + 20));
      }
    }

    // The whole sum is truncated, not the increment alone.
    const double wobble = std::sin(static_cast<double>(rand_t)) * 10.0;
    d.tank_end_y = trunc16(d.tank_end_y + wobble - random(20));
    float_add(rand_t, random(100) * 0.01);

    setcolor(j);
    arc(d.tank_end_x, d.tank_end_y, 120, 0, 4);

    setcolor(BLACK);
    const int dy = random(40);  // the y offset is drawn first
    const int dx = random(40);
    outtextxy(s.tank_x + dx - 20, s.tank_y + 20 - dy, "*");

    // Near the left edge a negative quotient becomes an inaudible tone above 65 kHz.
    sound(static_cast<std::uint16_t>(to_right ? d.tank_end_x / 3 : d.tank_end_x / 2));
  } while (to_right ? d.tank_end_x < 650 : d.tank_end_x > -20);
}

// One bubble rising from the sea line at x bubble_x + 10.
void rise_bubble(int bubble_x) {
  j = wrap16(bubble_x);
  flag = wrap16(random(5) + 2);
  const int p = random(15) + 1;
  for (k = 445; k >= 1; k -= 3) {
    setcolor(p);
    circle(j + 10, k, flag);
    delay(1);
    setcolor(BLACK);
    circle(j + 10, k, flag);
    sound(random(5000));
  }
}

void sink(StageState& s) {
  setcolor(BLACK);
  line(s.tank_x - 40, 445, s.tank_x + 40, 445);

  // The sea rises beside the XIA, each row erased right after it is drawn.
  for (i = 445; i >= 352; i -= 3) {
    setcolor(CYAN);
    line(10, i, s.tank_x - 40, i);
    line(s.tank_x + 40, i, 629, i);
    setcolor(BLACK);
    line(10, i, s.tank_x - 40, i);
    line(s.tank_x + 40, i, 629, i);
  }

  // Then over the whole width, wiping rows 1 to 350.
  for (i = 350; i >= 1; i--) {
    setcolor(CYAN);
    line(0, i, 639, i);
    setcolor(BLACK);
    line(0, i, 639, i);
  }

  for (i = 0; i < 30; i++) {
    rise_bubble(random(s.tank_x - 40));
    rise_bubble(random(629 - s.tank_x) + s.tank_x + 40);

    clear_message_strip();
    // The depth grows with the square of the pass; the draw comes after both bubbles.
    std::snprintf(s.xmsg, sizeof s.xmsg, "Caution ! XIA is sinking away Sea Level about %dm !",
                  i * i * 30 + random(100));
    setcolor(LIGHTRED);
    show_message(s);
  }
}

// Two thick bars move apart from the XIA's centre, growing upward, each shown for
// 10 ms and then drawn black: the XIA is wiped from its centre outward.
void break_up(StageState& s) {
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  i = s.tank_x;
  j = s.tank_x;
  flag = 0;
  while (i < s.tank_x + 30) {
    setcolor(YELLOW);
    if (i % 2 == 0) setcolor(LIGHTRED);
    line(i, s.tank_y - flag, i, s.tank_y + 40);
    line(j, s.tank_y - flag, j, s.tank_y + 40);
    delay(10);
    setcolor(BLACK);
    line(i, s.tank_y - flag, i, s.tank_y + 40);
    line(j, s.tank_y - flag, j, s.tank_y + 40);
    sound(random(2000) + 500);
    delay(1);
    i = wrap16(i + 1);
    j = wrap16(j - 1);
    flag = wrap16(flag + 1);
  }
}

}  // namespace

void xia_destruction(StageState& s) {
  nosound();
  settextstyle(FONT_TRIPLEX, HORIZ_DIR, 1);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  flame(s.bomb_x, 440, 40);  // the black frame that covers every burning one
  ship(s.tank_x, s.tank_y, 0);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  float rand_t = 0.0f;

  for (i = 0; i < 5; i++) {
    fly_debris(s, rand_t, true);

    clear_message_strip();
    std::snprintf(s.xmsg, sizeof s.xmsg, "XIA Damaging Report : %d%% Damaged . . .", i + 90);
    setcolor(i + 8);
    show_message(s);

    fly_debris(s, rand_t, false);
  }

  clear_message_strip();
  std::snprintf(s.xmsg, sizeof s.xmsg, "Damn! XIA is out fo control !");
  delay(100);
  setcolor(LIGHTGRAY);
  show_message(s);
  settextstyle(FONT_TRIPLEX, HORIZ_DIR, 1);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);

  // At the screen's edges (x 0 or 640) the sea does not rise.
  if (s.tank_x > 10 && s.tank_x < 629) sink(s);

  break_up(s);

  clear_message_strip();
  nosound();
  setbkcolor(DARKGRAY);
  std::snprintf(s.xmsg, sizeof s.xmsg, "Unfortunately,the XIA has just slept at the sea-bed . . .");
  setcolor(LIGHTBLUE);
  show_message(s);
  delay(1000);
  setbkcolor(BLACK);
  nosound();

  s.fla = 0;
  s.flame_anim = 0;
  s.quit = 1;
}

}  // namespace vantu6
