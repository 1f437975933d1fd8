// The lock-on game that ends the opening: the gliding target, its hide events, the lock
// attempts, the lock, fire and explosion sequence, and the closing quote.
#include "interface.h"
#include "opening.h"
#include "shell.h"
#include "state.h"

namespace vantu6 {

namespace {

// The lock window: a lock can succeed only strictly between these x.
constexpr int kWindowLeft = 210;
constexpr int kWindowRight = 410;

// Colour of the growing, shrinking and regrowing saucers.
int anim_color(int n) {
  switch (n % 3) {
    case 0: return YELLOW;
    case 1: return RED;
    default: return LIGHTRED;
  }
}

// The saucer body: filled disc, then the lower arc offset d above the centre.
void saucer(int x, int y, int radius, int d) {
  fillellipse(x, y, radius, radius / 3 + 2);
  ellipse(x, y - d, 200, 340, radius, radius / 3);
}

void target(int x, int y, int radius) {
  saucer(x, y, radius, 16);
  line(x + 28, y - 24, x + 40, y - 48);
  circle(x + 40, y - 48, 8);
  line(x - 28, y - 24, x - 40, y - 48);
  circle(x - 40, y - 48, 8);
}

// Erases the message band (y 175..270) and draws the message as shadow and face.
// The frames never touch the band, so a message stays until the next one.
void message(const char* m, int shadow, int face) {
  setcolor(BLACK);
  setfillstyle(SOLID_FILL, BLACK);
  bar3d(0, text_y[1] - 55, 639, text_y[1] + 40, 0, 0);
  setcolor(shadow);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  settextstyle(FONT_BITMAP, HORIZ_DIR, 7);
  outtextxy(text_x[1] + 2, text_y[1] + 2, m);
  setcolor(face);
  outtextxy(text_x[1], text_y[1], m);
}

void trace_attempt(int StartX, int hide, const char* shown) {
  pc::TraceEvent("attempt").num("StartX", StartX).num("hide", hide).str("message", shown).emit();
}

// The target shrinks to nothing and grows again, a little larger than before (r ends at 81).
void hide_event(int16 StartX, int16 StartY, int16& r) {
  for (r = 80; r >= 6; r--) {
    setcolor(anim_color(r));
    setfillstyle(SOLID_FILL, DARKGRAY);
    saucer(StartX, StartY, r, r / 5);
    sound(r);
    delay(1);
    setcolor(BLACK);
    setfillstyle(SOLID_FILL, BLACK);
    saucer(StartX, StartY, r, r / 5);
  }
  for (r = 5; r < 80; r += 2) {
    setcolor(anim_color(r));
    setfillstyle(SOLID_FILL, DARKGRAY);
    sound(r);
    delay(2);
    saucer(StartX, StartY, r, r / 5);
  }
}

// One pass of the glide: tick, erase, window and sight, move, maybe hide, draw.
void frame(int16& StartX, int16 StartY, int16& r, int16& flag, int16& hide) {
  if (StartX % 11 <= 2) {
    // 0 Hz changes nothing, so the tick is 1500 Hz at once overtaken by 3000 Hz.
    for (i = 0; i < 3; i++) sound(i * 1500);
    delay(10);
  }

  setcolor(BLACK);
  setfillstyle(SOLID_FILL, BLACK);
  bar3d(StartX - 90, StartY - 60, StartX + 90, StartY + 40, 0, 0);

  // The erase box cuts the lower line and the sight as the target passes: redraw them.
  setcolor(WHITE);
  line(kWindowLeft, StartY - 65, kWindowRight, StartY - 65);
  line(kWindowLeft, StartY + 40, kWindowRight, StartY + 40);
  settextstyle(FONT_EUROPEAN, HORIZ_DIR, font_size + 3);
  outtextxy(320, StartY - 35, "< + >");

  if (StartX > 640) flag = 1;
  if (StartX < 0) flag = 0;
  if (flag == 0)
    StartX += 6;
  else
    StartX -= 6;

  i = wrap16(random(100));
  if (i < 2) {
    hide = 1;
    hide_event(StartX, StartY, r);
  }

  nosound();
  setcolor(YELLOW);
  setfillstyle(SOLID_FILL, DARKGRAY);
  target(StartX, StartY, r);
  delay(10);
}

void lock_sequence(int16 StartX, int16 StartY, int16 r) {
  // Thick lines stay in force from here on, band outlines included.
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  setcolor(WHITE);
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  target(StartX, StartY, r);
  message("LOCKED", LIGHTCYAN, LIGHTBLUE);

  for (i = 0; i < 20; i++) {
    switch (i % 3) {
      case 0: setcolor(LIGHTMAGENTA); break;
      case 1: setcolor(LIGHTRED); break;
      default: setcolor(YELLOW); break;
    }
    line(StartX - 40, StartY, StartX + 40, StartY);
    line(StartX, StartY - 40, StartX, StartY + 35);
    delay(i * 15);
    if (i > 15) message("Bye!Buddy!", LIGHTGREEN, WHITE);
  }

  // The black cross reaches 5 pixels lower than the coloured one.
  setcolor(BLACK);
  line(StartX - 40, StartY, StartX + 40, StartY);
  line(StartX, StartY - 40, StartX, StartY + 40);

  message("FIRE!!", BLUE, LIGHTRED);
  setcolor(BLACK);

  for (i = 0; i < 50; i++) {
    // The y offset is drawn before the x offset.
    const int dy = random(60);
    const int dx = random(80);
    circle(StartX + dx - 40, StartY + dy - 30, 2);
    for (k = 500; k < 2000; k++) sound(k - 166);
    delay(i * 2);
    nosound();
  }

  message("OH!Yeah!", YELLOW, LIGHTMAGENTA);
}

// Grows the saucer, without antennae, far past the screen; the last tone is left on.
void explosion(int16 StartX, int16 StartY, int16& r) {
  r = 80;
  while (r < 1100) {
    setcolor(random(15));
    setfillstyle(SOLID_FILL, DARKGRAY);
    saucer(StartX, StartY, r, 16);
    sound(r);
    r = wrap16(r + random(20) + 8);
  }
}

// The colour is the one the last explosion step drew with: a 0 leaves the quote invisible.
void quote() {
  settextstyle(FONT_TRIPLEX, HORIZ_DIR, 3);
  k = wrap16(random(15) + 1);
  if (k == 1 || k == 2)
    outtextxy(320, 400, "It is just the beginning of a good day to die! - Ondo");
  else if (k >= 3 && k <= 6)
    outtextxy(320, 400, "Try you best to find out me - Ondo");
  else if (k == 9)
    outtextxy(320, 40, "Vantu is the best series in this cool world - Ondo");
  else
    outtextxy(320, 240, "It is Vantu VI by Ondo !");
}

}  // namespace

void lockon_game() {
  pc::trace_phase("lockon");
  int16 StartX = 500;
  const int16 StartY = 350;
  int16 r = 0;
  int16 flag = 0;  // the glide's direction, 0 right, 1 left: a local that hides the formation's flag
  int16 hide = 0;
  int16 hit_op = 0;

  for (r = 5; r < 80; r += 2) {
    setcolor(anim_color(r));
    setfillstyle(SOLID_FILL, DARKGRAY);
    saucer(StartX, StartY, r, r / 5);
  }
  flag = 0;
  hide = 0;
  r = 80;

  do {
    while (!kbhit()) frame(StartX, StartY, r, flag, hide);

    // A key is waiting: one attempt, judged on the target as last drawn.
    if (StartX > kWindowLeft && StartX < kWindowRight) {
      if (hide == 1) {
        trace_attempt(StartX, hide, "HIDDEN!");
        message("HIDDEN!", LIGHTRED, BLUE);
        getch();
      } else {
        // The key byte stays queued; the ending takes it.
        trace_attempt(StartX, hide, "LOCKED");
        lock_sequence(StartX, StartY, r);
        hit_op = 1;
        explosion(StartX, StartY, r);
      }
    } else {
      const char* shown = hide == 1 ? "HIDDEN?" : "Lock Fails";
      trace_attempt(StartX, hide, shown);
      if (hide == 1)
        message(shown, BROWN, BLUE);
      else
        message(shown, LIGHTCYAN, DARKGRAY);
      getch();
    }
    hide = 0;
  } while (hit_op != 1);

  cleardevice();
  getch();  // the byte that started the lock; later keys wait for the menu
  nosound();
  quote();
  delay(1000);
  cleardevice();
}

}  // namespace vantu6
