// Pictures of the framebuffer for pixel expectations.
#include "screen_picture.h"

#include <algorithm>

#include "clock/costs.h"
#include "platform/graphics.h"
#include "graphics/screen.h"
#include "clock/vclock.h"
#include "machine/machine.h"

namespace harness {

// Sets up a machine in graphics mode for the calling thread and turns its framebuffer into text, a
// count or a box that a test can compare. The drawing under test goes between fresh_graphics and
// the readers, which look at the current screen and change nothing.
int fresh_graphics() {
  // The test's machine from here on, until the next fresh_graphics.
  thread_local pc::machine::ScopedMachine machine;
  // The thread_local object is built only on a thread's first call, so later calls rely on this to
  // start clean.
  machine.renew();
  int driver = pc::DETECT, mode = 0;
  pc::initgraph(&driver, &mode, "");
  return pc::graphresult();
}

std::string picture(int x0, int y0, int w, int h) {
  const auto& s = pc::machine::screen();
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) out += s.at(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

std::string colours(int x0, int y0, int w, int h) {
  const auto& s = pc::machine::screen();
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    // The colour indexes the digit string, so 10 prints as 'A'; values must stay below 16.
    for (int x = x0; x < x0 + w; ++x) out += s.at(x, y) ? "0123456789ABCDEF"[s.at(x, y)] : '.';
    out += '\n';
  }
  return out;
}

int count_lit() {
  int n = 0;
  for (auto p : pc::machine::screen().pixels) n += p != 0;
  return n;
}

Box lit_box() {
  // The box starts inside out, so the first lit pixel sets all four edges: one pixel at (5, 7)
  // gives 5, 7, 5, 7, edges included. With none lit, right stays -1 and empty() holds.
  Box b;
  const auto& s = pc::machine::screen();
  for (int y = 0; y < pc::machine::kScreenHeight; ++y)
    for (int x = 0; x < pc::machine::kScreenWidth; ++x)
      if (s.at(x, y)) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

}  // namespace harness
