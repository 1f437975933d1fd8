// One stage run: the stage start, the frame loop with its fourteen steps, the
// keyboard step with the stage keys, and the end of the run with the summary and
// the continue prompt. Also the frame event of the trace.
#include "interface.h"
#include "sprites.h"
#include "stage.h"

namespace vantu6 {

namespace {

// The "Stage One" banner, scrolled away by the console, then the empty stage:
// the XIA, the full magazine, the key legend and the sea line.
void stage_start(StageState& s) {
  pc::trace_phase("stage_start");
  cleardevice();
  // Centred by the justification the menu or the last frame left in force.
  stage_banner("Stage One");
  // Sixty newlines scroll the banner off the top and leave the console cursor on
  // the bottom row, where the summary appears later.
  for (i = 0; i < 60; i++) printf("\n");

  cleardevice();
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  s.x = 40;
  s.y = 80;
  s.tank_x = 320;
  s.tank_y = 400;
  reload_magazine();
  ship(320, 400, 0);
  rock_left(-1);
  no_rock = -1;
  s.egg_hit = 0;
  flag = 0;
  s.hit_count = 0.0f;
  s.reload_count = 0.0f;
  s.score_count = 0.0f;

  // Drawn only here: whatever later covers the legend or the sea line stays.
  settextstyle(FONT_BITMAP, HORIZ_DIR, 1);
  setcolor(YELLOW);
  settextjustify(RIGHT_TEXT, CENTER_TEXT);
  outtextxy(630, 455, "Left  - 4");
  outtextxy(630, 465, "Right - 6");
  outtextxy(630, 475, "FIRE  - F");
  setcolor(CYAN);
  line(10, 445, 629, 445);
}

// Erases the XIA with a black bar over its extent and redraws it 20 pixels over.
void move_xia(StageState& s, int step_px) {
  erase_xia(s.tank_x, s.tank_y);
  s.tank_x = wrap16(s.tank_x + step_px);
  ship(s.tank_x, s.tank_y, 0);
}

// The end-of-game reset: what a new stage run must not inherit.
void end_of_run_reset(StageState& s) {
  s.quit = 0;
  s.hit = 0;
  s.fla = 0;
  s.tank_en = 0;
  s.flame_anim = 0;
  s.bomb_y = kBombYStart;
  s.bomb_on = 0;
  s.rock_color = kRockColourStart;
  s.ufo_col1 = kUfoColour1Start;
  s.ufo_col2 = kUfoColour2Start;
}

bool loop_goes_on(const StageState& s) {
  return s.x < 690 && s.x > -30 && s.quit != 1 && s.hit <= 3;
}

}  // namespace

void keyboard_step(StageState& s) {
  // At most one key byte a frame; the rest waits in the buffer for later frames.
  if (!kbhit()) return;
  s.c = static_cast<char>(getch());
  switch (s.c) {
    case '4':
      if (s.tank_x > 0 && s.fire_anim != 1) move_xia(s, -20);
      break;
    case '6':
      if (s.tank_x < 639 && s.fire_anim != 1) move_xia(s, 20);
      break;
    case 'F':
    case 'f':
      fire_rocket(s);
      break;
    case 'r':
      // Stops the current rocket where it was last drawn; fire_at, no_rock and
      // the screen stay as they are.
      stop_rockets();
      break;
    case 'X':
      s.hit = wrap16(s.hit + 1);
      break;
    case 'e':
      s.flame_anim = 2;
      break;
    case 'q':
      s.quit = 1;
      break;
    default:
      break;
  }
}

void stage_run(StageState& s) {
  stage_start(s);

  pc::trace_phase("play");
  long n = 0;
  // A step that ends play does not cut its frame short: the test comes after the last.
  while (loop_goes_on(s)) {
    status_step(s);
    keyboard_step(s);
    ufo_motion_step(s);
    reload_step(s);
    firing_animation(s);
    rocket_flight_step(s);
    bomb_shot_step(s);
    bomb_release(s);
    bomb_fall_step(s);
    xia_contact_step(s);
    shield_check(s);
    flame_step(s);
    ufo_hit_step(s);
    timer_step(s);
    trace_frame(s, ++n);
  }

  if (s.hit > 3) {
    pc::trace_phase("stage_won");
    stage_won(s);
  }
  nosound();
  delay(1000);
  end_of_run_reset(s);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  cleardevice();

  pc::trace_phase("summary");
  // The console cursor stands on the bottom row: each newline scrolls the screen.
  printf("You fired %d rockets after you've entered Vantu VI.\n", s.rock_gone);
  printf("Continue? <Y>es\n          (Any other KEYs to return to the Main Menu)");
  s.ans = static_cast<char>(getche());
  cleardevice();
}

void trace_frame(const StageState& s, long n) {
  if (!pc::trace_enabled()) return;
  pc::TraceEvent("frame")
      .num("n", n)
      .num("x", s.x)
      .num("y", s.y)
      .real("rand", s.rand)
      .num("flag", flag)
      .num("tank_x", s.tank_x)
      .num("quit", s.quit)
      .num("hit", s.hit)
      .num("fire_anim", s.fire_anim)
      .num("fa", s.fa)
      .num("color_change", s.color_change)
      .num("rock_color", s.rock_color)
      .num("rock_gone", s.rock_gone)
      .num("ufo_col1", s.ufo_col1)
      .num("ufo_col2", s.ufo_col2)
      .num("bomb_on", s.bomb_on)
      .num("bomb_x", s.bomb_x)
      .num("bomb_y", s.bomb_y)
      .num("flame_anim", s.flame_anim)
      .num("fla", s.fla)
      .num("tank_en", s.tank_en)
      .num("egg_hit", s.egg_hit)
      .num("ener_count", s.ener_count)
      .real("hit_count", s.hit_count)
      .real("reload_count", s.reload_count)
      .real("score_count", s.score_count)
      .num("no_rock", no_rock)
      .nums("fire_on", fire_on, kSlots)
      .nums("fire_at", fire_at, kSlots)
      .nums("bullet_y", bullet_y, kSlots)
      .num("score", score_of(s))
      .emit();
}

}  // namespace vantu6
