// The whole-screen and rectangle calls: cleardevice, setbkcolor, putpixel, bar3d.
#include <algorithm>

#include "clock/costs.h"
#include "graphics/lines.h"
#include "graphics/painter.h"
#include "platform/graphics.h"
#include "graphics/screen.h"
#include "clock/vclock.h"

namespace pc {

void cleardevice() {
  machine::Screen& s = machine::screen();
  s.pixels.fill(0);
  s.changed();
  // The console cursor stays where it is: printf after cleardevice goes on at the same cell.
  machine::spend_us(machine::costs().clear_screen_us);
}

void setbkcolor(int color) {
  machine::Screen& s = machine::screen();
  s.bkcolor = color & 15;
  s.changed();
  machine::spend_us(machine::costs().call_us);
}

void putpixel(int x, int y, int color) {
  machine::Painter p;
  p.pixel(x, y, color);
  p.finish();
}

// A flat bar: the rectangle filled with the fill style, then outlined in the current
// colour and line style. The corners may come in either order. Only the flat front is
// drawn; the game always passes depth 0 and no top.
void bar3d(int left, int top, int right, int bottom, int /*depth*/, int /*topflag*/) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  machine::Painter p;
  const machine::DrawState& d = machine::draw_state();
  const int colour = machine::fill_colour();
  for (int y = std::max(top, 0); y <= std::min(bottom, machine::kScreenHeight - 1); ++y) p.span(left, right, y, colour);
  const int corners[8] = {left, top, right, top, right, bottom, left, bottom};
  machine::draw_closed_outline(p, 4, corners, d.color, machine::line_pattern(), d.thickness);
  p.finish();
}

int getmaxy() { return machine::kScreenHeight - 1; }

}  // namespace pc
