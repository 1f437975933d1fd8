// The opening: the title, the "Preface" card, the XIA and UFO title cards and the "Vs"
// card, then the lock-on game.
#include "interface.h"
#include "opening.h"
#include "shell.h"
#include "state.h"

namespace vantu6 {

namespace {

// One pass of the title cards. The first two passes lay the shadow two pixels right of
// and below the face; the last two draw the face twice, one pixel apart, to thicken it.
struct CardPass {
  int xia_color;
  int ufo_color;  // set only on the face passes; the shadow passes keep the XIA colour
  bool face;
  int then_delay_ms;  // 0: no delay
};

const CardPass passes[4] = {
    {DARKGRAY, DARKGRAY, false, 100},
    {LIGHTGRAY, LIGHTGRAY, false, 200},
    {GREEN, RED, true, 400},
    {LIGHTGREEN, LIGHTRED, true, 0},
};

const char* const xia_line1 = "X-Investigation";
const char* const xia_line2 = "Alliance (X.I.A.)";
const char* const ufo_card = "????? (U.F.O.)";

void title_cards() {
  settextstyle(font_no, HORIZ_DIR, font_size);
  for (const CardPass& p : passes) {
    setcolor(p.xia_color);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    if (p.face) {
      outtextxy(text_x[0], text_y[0], xia_line1);
      outtextxy(text_x[0] + 30, text_y[0] + 75, xia_line2);
      outtextxy(text_x[0] + 1, text_y[0], xia_line1);
      outtextxy(text_x[0] + 31, text_y[0] + 75, xia_line2);
    } else {
      outtextxy(text_x[0] + 2, text_y[0] + 2, xia_line1);
      outtextxy(text_x[0] + 32, text_y[0] + 77, xia_line2);
    }
    if (p.face) setcolor(p.ufo_color);
    // Right/bottom: the card ends at its anchor; anchors past column 639 are clipped.
    settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
    if (p.face) {
      outtextxy(text_x[2], text_y[2], ufo_card);
      outtextxy(text_x[2] + 1, text_y[2], ufo_card);
    } else {
      outtextxy(text_x[2] + 2, text_y[2] + 2, ufo_card);
    }
    if (p.then_delay_ms != 0) delay(p.then_delay_ms);
  }
}

}  // namespace

// Reads no keys itself: keys typed now wait for the lock-on game.
void game_op() {
  pc::trace_phase("opening");

  settextjustify(CENTER_TEXT, CENTER_TEXT);
  settextstyle(FONT_GOTHIC, HORIZ_DIR, 8);
  setbkcolor(DARKGRAY);
  // The second pass one pixel to the right thickens the strokes.
  for (i = 320; i <= 321; i++) {
    setcolor(CYAN);
    outtextxy(i, 150, "Vantu VI");
    setcolor(LIGHTCYAN);
    outtextxy(i, 260, "Shooting Series");
  }
  delay(1000);
  cleardevice();
  setbkcolor(BLACK);

  setcolor(BROWN);
  outtextxy(320, 240, "Preface . . .");
  delay(500);
  cleardevice();

  title_cards();

  setcolor(LIGHTBLUE);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  settextstyle(FONT_BITMAP, HORIZ_DIR, 7);
  outtextxy(text_x[1] + 2, text_y[1] + 2, "Vs");
  setcolor(LIGHTGRAY);
  outtextxy(text_x[1], text_y[1], "Vs");

  lockon_game();
}

}  // namespace vantu6
