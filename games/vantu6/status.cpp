// The status line at the top of the stage (the UFO's energy sparkles and the XIA's
// shield strength) and the timer step: the fade of the "Rockets Reloaded!" and
// "Hit it !" messages and the score display's label / value / blank cycle.
#include <cstdio>

#include "interface.h"
#include "sprites.h"
#include "stage.h"

namespace vantu6 {

namespace {

// The timers count in steps of 0.001 added to a float; their bounds are double
// constants, so the counts of frames follow the float sums exactly.
constexpr double kTimerStep = 0.001;
constexpr double kFadeAfter = 0.02;
constexpr double kScoreCycleEnd = 0.05;

// The shield strength's colour warns of damage.
int shield_colour(int tank_en) {
  if (tank_en >= 10 && tank_en <= 15) return RED;
  if (tank_en >= 16 && tank_en <= 20) return LIGHTRED;
  return CYAN;
}

// A message at the message point flashed through its colours and left drawn in black.
// `colour_of` gives the colour of a pass, or -1 to keep the colour in force.
template <typename ColourOf>
void fade_message(const char* text, int passes, int pause_ms, ColourOf colour_of) {
  settextstyle(FONT_COMPLEX, HORIZ_DIR, 1);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  for (i = 0; i < passes; i++) {
    const int colour = colour_of(i);
    if (colour >= 0) setcolor(colour);
    outtextxy(kMessageX, kMessageY, text);
    if (pause_ms > 0) delay(static_cast<std::uint16_t>(pause_ms));
  }
}

}  // namespace

void status_step(StageState& s) {
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  settextstyle(FONT_SANS_SERIF, HORIZ_DIR, 1);
  // Drawn in whatever colour the previous frame's score display left.
  outtextxy(10, 5, "UFO(Enemy) Energy Level");

  s.ener_x = 10;
  s.ener_y = 20;
  s.ener_color = trunc16(static_cast<float>(4 - s.hit) * 3.5f);
  // The field narrows with every hit; the three draws come colour, y, x.
  for (i = 0; i < 5; i++) {
    const int colour = s.ener_color + random(2);
    const int py = s.ener_y + random(26);
    const int px = s.ener_x + random((4 - s.hit) * 58);
    putpixel(px, py, colour);
  }

  s.ener_count = wrap16(s.ener_count + 5);
  if (s.ener_count > (4 - s.hit) * 580) {
    // Cleared to the background inside a blue outline; blue stays in force for
    // the shield heading.
    clear_energy_box();
    s.ener_count = 0;
  }

  outtextxy(407, 5, "XIA(Your) Shield Strength");
  setcolor(BLUE);
  setfillstyle(SOLID_FILL, BLACK);
  bar3d(407, 20, 629, 45, 0, 0);

  settextjustify(CENTER_TEXT, CENTER_TEXT);
  setcolor(shield_colour(s.tank_en));
  std::snprintf(s.xmsg, sizeof s.xmsg, "%d", static_cast<int>(wrap16((20 - s.tank_en) * 100)));
  outtextxy(518, 28, s.xmsg);

  // The field's outline again, over any sparkle that fell on it.
  setcolor(BLUE);
  rectangle(kEnergyLeft, kEnergyTop, kEnergyRight, kEnergyBottom);
}

void timer_step(StageState& s) {
  float_add(s.score_count, kTimerStep);
  settextstyle(FONT_TRIPLEX, HORIZ_DIR, 2);
  settextjustify(CENTER_TEXT, CENTER_TEXT);

  // The reload message fades out in the 19th frame counting the one it appeared in.
  if (s.reload_count > 0) float_add(s.reload_count, kTimerStep);
  if (s.reload_count > kFadeAfter) {
    fade_message("Rockets Reloaded!", 20, 0, [](int pass) {
      if (pass > 0 && pass < 10) return static_cast<int>(GREEN);
      if (pass > 9 && pass < 19) return static_cast<int>(CYAN);
      if (pass > 18) return static_cast<int>(BLACK);
      return -1;
    });
    s.reload_count = 0.0f;
  }

  if (s.hit_count > 0) float_add(s.hit_count, kTimerStep);
  if (s.hit_count > kFadeAfter) {
    fade_message("Hit it !", 30, 2, [](int pass) {
      if (pass > 0 && pass < 15) return static_cast<int>(BLUE);
      if (pass > 14 && pass < 29) return static_cast<int>(MAGENTA);
      if (pass > 28) return static_cast<int>(BLACK);
      return -1;
    });
    s.hit_count = 0.0f;
  }

  // In the text style in force: triplex 2, or complex 1 after a fade in this frame.
  if (s.score_count > 0 && s.score_count < kFadeAfter) {
    setcolor(WHITE);
    outtextxy(kScoreX, kScoreY, "Score");
  }
  if (s.score_count > kFadeAfter && s.score_count < kScoreCycleEnd) {
    clear_score_area();
    setcolor(LIGHTCYAN);
    // The true score, also where the game's 16-bit sum would have wrapped.
    std::snprintf(s.xmsg, sizeof s.xmsg, "%ld", score_of(s));
    outtextxy(kScoreX, kScoreY, s.xmsg);
  }
  if (s.score_count > kScoreCycleEnd) {
    s.score_count = 0.0f;
    clear_score_area();
  }
}

}  // namespace vantu6
