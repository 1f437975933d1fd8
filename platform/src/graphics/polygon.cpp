// fillpoly: the inside of a polygon by the even-odd rule, then its closed outline.
// A pixel is inside when its centre is; the outline drawn over the fill covers the
// border, so a filled sprite has no gap between its fill and its outline. The even-odd
// rule keeps the space between the XIA's two legs unfilled: the outline runs round the
// left leg, along the base and round the right leg, and a row through the gap has
// crossed both edges of one leg before it reaches it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/lines.h"
#include "graphics/painter.h"
#include "platform/graphics.h"

namespace pc::machine {
namespace {

// An edge's crossing of a row at the exact x = num / den (den > 0).
struct Crossing {
  std::int64_t key;  // floor(x * 65536), for ordering
  std::int64_t num;
  std::int64_t den;
};

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t ceil_div(std::int64_t a, std::int64_t b) { return -floor_div(-a, b); }

void fill_polygon(Painter& p, int n, const int* pts, int colour) {
  int top = pts[1], bottom = pts[1];
  for (int i = 1; i < n; ++i) {
    top = std::min(top, pts[2 * i + 1]);
    bottom = std::max(bottom, pts[2 * i + 1]);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, kScreenHeight - 1);
  std::vector<Crossing> xs;
  for (int y = top; y <= bottom; ++y) {
    xs.clear();
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      std::int64_t x0 = pts[2 * i], y0 = pts[2 * i + 1], x1 = pts[2 * j], y1 = pts[2 * j + 1];
      if (y0 == y1) continue;  // a horizontal edge crosses no row centre
      if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
      }
      // Half-open in y, so a vertex shared by two edges counts once (or twice at a peak).
      if (y < y0 || y >= y1) continue;
      const std::int64_t den = y1 - y0;
      const std::int64_t num = x0 * den + (y - y0) * (x1 - x0);
      xs.push_back({floor_div(num * 65536, den), num, den});
    }
    std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.key < b.key; });
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      const std::int64_t from = ceil_div(xs[k].num, xs[k].den);
      const std::int64_t to = floor_div(xs[k + 1].num, xs[k + 1].den);
      if (from > to) continue;
      p.span(static_cast<int>(std::max<std::int64_t>(from, -1)), static_cast<int>(std::min<std::int64_t>(to, kScreenWidth)), y, colour);
    }
  }
}

}  // namespace
}  // namespace pc::machine

namespace pc {

void fillpoly(int numpoints, const int* polypoints) {
  if (numpoints <= 0 || polypoints == nullptr) return;
  machine::Painter p;
  const machine::DrawState& d = machine::draw_state();
  machine::fill_polygon(p, numpoints, polypoints, machine::fill_colour());
  machine::draw_closed_outline(p, numpoints, polypoints, d.color, machine::line_pattern(), d.thickness);
  p.finish();
}

}  // namespace pc
