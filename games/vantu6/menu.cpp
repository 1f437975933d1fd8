// The main menu: three items under a dotted frame, a highlight moved by the arrow keys.
#include "interface.h"
#include "shell.h"

namespace vantu6 {

namespace {

const char* const msg[3] = {"Start a New Game", "Quit    Vantu VI", "About this Game "};

int leave(int result, bool clear) {
  if (clear) cleardevice();
  pc::TraceEvent("menu").num("result", result).emit();
  return result;
}

}  // namespace

// Draws over whatever the screen shows; returns 0/1/2 on Enter, 1 on Escape or q, 999 on x.
// The settings it leaves (script font 2, centred, dotted thick lines) are what the about
// screen and the closing credits draw with.
int menu() {
  pc::trace_phase("menu");
  const int x = 310;
  int y = 220;
  int bar = 0;
  signed char c = 0;  // compared as a signed byte: 128..255 are negative and match nothing

  setcolor(GREEN);
  setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  rectangle(180, 200, 440, 290);
  settextstyle(FONT_TRIPLEX_SCRIPT, HORIZ_DIR, 2);
  setcolor(WHITE);
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  outtextxy(10, 10, "Using Arrow Keys to facilitate this MENU");
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(x, 220, msg[0]);
  setcolor(LIGHTGRAY);
  outtextxy(x, 244, msg[1]);
  outtextxy(x, 268, msg[2]);
  bar = 0;
  y = 220;

  do {
    c = static_cast<signed char>(getch());
    switch (c) {
      case KEY_EXTENDED:  // its scan code follows
        c = static_cast<signed char>(getch());
        if (c == SCAN_UP) {
          if (bar > 0 && y >= 220) {
            // Same text at the same place covers the same pixels: no erase needed.
            setcolor(LIGHTGRAY);
            outtextxy(x, y, msg[bar]);
            setcolor(WHITE);
            outtextxy(x, y - 24, msg[bar - 1]);
            y -= 24;
            bar -= 1;
          }
        } else if (c == SCAN_DOWN) {
          if (bar < 2 && y <= 260) {
            setcolor(LIGHTGRAY);
            outtextxy(x, y, msg[bar]);
            setcolor(WHITE);
            outtextxy(x, y + 24, msg[bar + 1]);
            y += 24;
            bar += 1;
          }
        }
        break;
      case KEY_ENTER:
        return leave(bar, true);
      case KEY_ESC:
      case 'q':
        return leave(1, true);
      case 'x':
        return leave(999, true);
      default:
        break;
    }
  } while (c != SCAN_ALT_F10);

  // 'q' returns above, so only the extended key Alt+F10, whose scan code is the same
  // number, gets here: result 0, menu left standing.
  return leave(0, false);
}

}  // namespace vantu6
