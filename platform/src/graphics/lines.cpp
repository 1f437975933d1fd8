// Lines and rectangles: the rasteriser computes each pixel's position directly, so
// a line far outside the screen only visits the columns or rows the screen has.
#include "graphics/lines.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics.h"

namespace pc::machine {
namespace {

bool pattern_on(std::uint16_t pattern, std::int64_t n) { return (pattern >> (15 - (n & 15))) & 1u; }

// Walks the major axis over the part of the line that can be on the screen. The
// minor coordinate is measured from the line's upper end (its left end when level)
// and rounded with halves away from zero, so a line and its mirror image across a
// vertical axis get mirrored pixels, and both orders of the end points the same
// pixels: the two legs of the XIA and the two fins of a rocket come out alike.
// plot(major, minor, n) gets n = the distance along the major axis from pattern_start.
//
// The walk starts at the end of the visible part nearest to major_a and moves away
// from it, so that the distance t from major_a grows by one a step. The minor offset
// is sign(d_minor) * floor((2 t |d_minor| + d_major) / (2 d_major)); one division
// gives it at the first step, then an error term carries the remainder: it grows by
// 2 |d_minor| a step and, since |d_minor| <= d_major, passes the divisor at most once.
template <typename Plot>
void walk(int major_a, int major_b, int minor_a, int minor_b, int pattern_start, int screen_extent, Plot plot) {
  const std::int64_t d_major = std::llabs(static_cast<std::int64_t>(major_b) - major_a);
  const std::int64_t d_minor = static_cast<std::int64_t>(minor_b) - minor_a;
  const int from = std::max(std::min(major_a, major_b), 0);
  const int to = std::min(std::max(major_a, major_b), screen_extent - 1);
  if (from > to) return;
  if (d_major == 0) {
    plot(from, minor_a, std::llabs(static_cast<std::int64_t>(from) - pattern_start));
    return;
  }
  const int step = major_b >= major_a ? 1 : -1;
  const int first = step > 0 ? from : to;
  const int count = to - from + 1;
  const std::int64_t magnitude = std::llabs(d_minor);
  const std::int64_t divisor = 2 * d_major;
  const std::int64_t t0 = std::llabs(static_cast<std::int64_t>(first) - major_a);
  std::int64_t offset = 0, error = 0;
  if (t0 < (std::int64_t{1} << 30) && magnitude < (std::int64_t{1} << 31)) {
    const std::int64_t numerator = 2 * t0 * magnitude + d_major;
    offset = numerator / divisor;
    error = numerator % divisor;
  } else {
    // Far-off end points make the first numerator wider than 64 bits.
    const __int128 numerator = static_cast<__int128>(2) * t0 * magnitude + d_major;
    offset = static_cast<std::int64_t>(numerator / divisor);
    error = static_cast<std::int64_t>(numerator % divisor);
  }
  const std::int64_t advance = 2 * magnitude;
  std::int64_t n = static_cast<std::int64_t>(first) - pattern_start;
  const int n_step = step;
  int m = first;
  for (int i = 0; i < count; ++i) {
    const std::int64_t minor = d_minor < 0 ? minor_a - offset : minor_a + offset;
    plot(m, static_cast<int>(minor), n < 0 ? -n : n);
    m += step;
    n += n_step;
    error += advance;
    if (error >= divisor) {
      error -= divisor;
      ++offset;
    }
  }
}

// The minor offset of the line at distance t from major_a along the major axis (see walk).
std::int64_t minor_offset(std::int64_t t, std::int64_t magnitude, std::int64_t d_major) {
  if (t < (std::int64_t{1} << 30) && magnitude < (std::int64_t{1} << 31))
    return (2 * t * magnitude + d_major) / (2 * d_major);
  return static_cast<std::int64_t>((static_cast<__int128>(2) * t * magnitude + d_major) / (2 * d_major));
}

// The lowest and highest minor coordinate of the pixels walk() gives (the visible part
// of the major axis); false when none is visible. The minor coordinate moves one way
// along a line, so its ends are those of the first and last step.
bool minor_range(int major_a, int major_b, int minor_a, int minor_b, int screen_extent, std::int64_t& lo,
                 std::int64_t& hi) {
  const std::int64_t d_major = std::llabs(static_cast<std::int64_t>(major_b) - major_a);
  const std::int64_t d_minor = static_cast<std::int64_t>(minor_b) - minor_a;
  const int from = std::max(std::min(major_a, major_b), 0);
  const int to = std::min(std::max(major_a, major_b), screen_extent - 1);
  if (from > to) return false;
  if (d_major == 0 || (from == std::min(major_a, major_b) && to == std::max(major_a, major_b))) {
    // Not cut on the major axis: the ends are the end points' own.
    lo = std::min(minor_a, minor_b);
    hi = std::max(minor_a, minor_b);
    return true;
  }
  const std::int64_t magnitude = std::llabs(d_minor);
  const std::int64_t t_from = std::llabs(static_cast<std::int64_t>(from) - major_a);
  const std::int64_t t_to = std::llabs(static_cast<std::int64_t>(to) - major_a);
  std::int64_t a = minor_offset(t_from, magnitude, d_major), b = minor_offset(t_to, magnitude, d_major);
  if (d_minor < 0) {
    a = minor_a - a;
    b = minor_a - b;
  } else {
    a += minor_a;
    b += minor_a;
  }
  lo = std::min(a, b);
  hi = std::max(a, b);
  return true;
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
  // The line clipped once: when every pixel of its visible part (and of its thick
  // sides) lies on the screen, the pixels are written with no test each, and the line
  // is charged and its rows noted once.
  std::int64_t lo = 0, hi = 0;
  const bool level = dx >= dy;
  if (!(level ? minor_range(x0, x1, y0, y1, kScreenWidth, lo, hi) : minor_range(y0, y1, x0, x1, kScreenHeight, lo, hi)))
    return;
  const int minor_extent = level ? kScreenHeight : kScreenWidth;
  if (lo - half >= 0 && hi + half < minor_extent) {
    // Locals only in the loop: a byte written through the row pointer could alias the
    // painter's own fields, which would then be read again at every pixel.
    std::uint8_t* const rows = p.rows();
    std::vector<std::int32_t>* const listed = p.recorded();
    const auto c = static_cast<std::uint8_t>(colour & 15);
    const int width = 2 * half + 1;
    if (pattern == 0xFFFF && lo == hi && !listed) {
      // A solid level or upright line: one run per row, or one column per pixel.
      const int major_lo = std::max(level ? std::min(x0, x1) : std::min(y0, y1), 0);
      const int major_hi =
          std::min(level ? std::max(x0, x1) : std::max(y0, y1), (level ? kScreenWidth : kScreenHeight) - 1);
      const int m = static_cast<int>(lo);
      if (level) {
        for (int o = -half; o <= half; ++o)
          fill_bytes(rows + static_cast<std::ptrdiff_t>(m + o) * kScreenWidth + major_lo, major_hi - major_lo + 1, c);
        p.note_rows(m - half, m + half);
      } else {
        for (int y = major_lo; y <= major_hi; ++y)
          fill_bytes(rows + static_cast<std::ptrdiff_t>(y) * kScreenWidth + m - half, width, c);
        p.note_rows(major_lo, major_hi);
      }
      p.add_pixels(static_cast<std::int64_t>(major_hi - major_lo + 1) * width);
      return;
    }
    std::int64_t on = 0;
    int first = -1, last = -1;  // the rows of the first and last pixel written
    if (level) {
      walk(x0, x1, y0, y1, pattern_x, kScreenWidth, [&](int x, int y, std::int64_t n) {
        if (!pattern_on(pattern, n)) return;
        if (on++ == 0) first = y;
        last = y;
        std::uint8_t* at = rows + static_cast<std::ptrdiff_t>(y) * kScreenWidth + x;
        for (int o = -half; o <= half; ++o) {
          at[o * kScreenWidth] = c;
          if (listed) listed->push_back((y + o) * kScreenWidth + x);
        }
      });
      if (on > 0) p.note_rows(std::min(first, last) - half, std::max(first, last) + half);
    } else {
      walk(y0, y1, x0, x1, pattern_y, kScreenHeight, [&](int y, int x, std::int64_t n) {
        if (!pattern_on(pattern, n)) return;
        if (on++ == 0) first = y;
        last = y;
        std::uint8_t* at = rows + static_cast<std::ptrdiff_t>(y) * kScreenWidth + x;
        for (int o = -half; o <= half; ++o) {
          at[o] = c;
          if (listed) listed->push_back(y * kScreenWidth + x + o);
        }
      });
      if (on > 0) p.note_rows(std::min(first, last), std::max(first, last));
    }
    p.add_pixels(on * width);
    return;
  }
  if (level) {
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
