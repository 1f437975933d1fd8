// Lines and rectangles: the rasteriser computes each pixel's position directly, so
// a line far outside the screen only visits the columns or rows the screen has.
#include "graphics/lines.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics.h"

namespace pc::machine {
namespace {

// floor(a / b) for b > 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

bool pattern_on(std::uint16_t pattern, std::int64_t n) { return (pattern >> (15 - (n & 15))) & 1u; }

// round(a / b) with halves away from zero, b > 0.
std::int64_t round_away(std::int64_t a, std::int64_t b) {
  return a >= 0 ? floor_div(2 * a + b, 2 * b) : -floor_div(-2 * a + b, 2 * b);
}

// Walks the major axis over the part of the line that can be on the screen. The
// minor coordinate is measured from the line's upper end (its left end when level)
// and rounded with halves away from zero, so a line and its mirror image across a
// vertical axis get mirrored pixels, and both orders of the end points the same
// pixels: the two legs of the XIA and the two fins of a rocket come out alike.
// plot(major, minor, n) gets n = the distance along the major axis from pattern_start.
template <typename Plot>
void walk(int major_a, int major_b, int minor_a, int minor_b, int pattern_start, int screen_extent, Plot plot) {
  const std::int64_t d_major = std::llabs(static_cast<std::int64_t>(major_b) - major_a);
  const std::int64_t d_minor = static_cast<std::int64_t>(minor_b) - minor_a;
  const int from = std::max(std::min(major_a, major_b), 0);
  const int to = std::min(std::max(major_a, major_b), screen_extent - 1);
  for (int m = from; m <= to; ++m) {
    const std::int64_t t = std::llabs(static_cast<std::int64_t>(m) - major_a);
    const std::int64_t minor = d_major == 0 ? minor_a : minor_a + round_away(t * d_minor, d_major);
    plot(m, static_cast<int>(minor), std::llabs(static_cast<std::int64_t>(m) - pattern_start));
  }
}

}  // namespace

std::uint16_t line_pattern() {
  const DrawState& d = draw_state();
  switch (d.line_style) {
    case DOTTED_LINE: return 0xCCCC;  // two pixels on, two off
    case 2: return 0xFC78;            // centre line: long dash, short dash
    case 3: return 0xF8F8;            // dashed
    case 4: return static_cast<std::uint16_t>(d.line_pattern);  // the caller's own bits
    default: return 0xFFFF;
  }
}

void draw_line(Painter& p, int x0, int y0, int x1, int y1, int colour, std::uint16_t pattern, int thickness) {
  const int half = thickness >= 3 ? 1 : 0;
  const std::int64_t dx = std::llabs(static_cast<std::int64_t>(x1) - x0);
  const std::int64_t dy = std::llabs(static_cast<std::int64_t>(y1) - y0);
  const int pattern_x = x0, pattern_y = y0;
  if (y0 > y1 || (y0 == y1 && x0 > x1)) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  if (dx >= dy) {
    walk(x0, x1, y0, y1, pattern_x, kScreenWidth, [&](int x, int y, std::int64_t n) {
      if (!pattern_on(pattern, n)) return;
      for (int o = -half; o <= half; ++o) p.pixel(x, y + o, colour);
    });
  } else {
    walk(y0, y1, x0, x1, pattern_y, kScreenHeight, [&](int y, int x, std::int64_t n) {
      if (!pattern_on(pattern, n)) return;
      for (int o = -half; o <= half; ++o) p.pixel(x + o, y, colour);
    });
  }
}

void draw_closed_outline(Painter& p, int n, const int* points, int colour, std::uint16_t pattern, int thickness) {
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    draw_line(p, points[2 * i], points[2 * i + 1], points[2 * j], points[2 * j + 1], colour, pattern, thickness);
  }
}

}  // namespace pc::machine

namespace pc {

void line(int x1, int y1, int x2, int y2) {
  machine::Painter p;
  const machine::DrawState& d = machine::draw_state();
  machine::draw_line(p, x1, y1, x2, y2, d.color, machine::line_pattern(), d.thickness);
  p.finish();
}

void rectangle(int left, int top, int right, int bottom) {
  machine::Painter p;
  const machine::DrawState& d = machine::draw_state();
  const int corners[8] = {left, top, right, top, right, bottom, left, bottom};
  machine::draw_closed_outline(p, 4, corners, d.color, machine::line_pattern(), d.thickness);
  p.finish();
}

}  // namespace pc
