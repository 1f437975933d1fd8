// Circles, arcs and ellipses: the pixel shapes they share and the angle test
// that cuts an arc out of a whole outline.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "graphics/painter.h"

namespace pc::machine {

// The half-width of an ellipse's row y rows from its centre (0 <= y <= ry): the
// largest x with x^2/(rx+1/2)^2 + y^2/(ry+1/2)^2 <= 1. A circle of radius r is the
// set of pixels whose centres lie within r + 1/2 of its centre.
int ellipse_row_extent(int rx, int ry, int y);

// The same extents for rows 0..ry of one ellipse, with -1 for row ry + 1, from a table
// kept per radii; null for radii above 4096, whose rows are worked out one by one.
const int* ellipse_row_table(int rx, int ry);

// The part of the turn between two angles in degrees, counterclockwise from 3 o'clock
// with y pointing up the screen; an end below the start runs on through 360.
class Sweep {
 public:
  Sweep(int start_deg, int end_deg, int rx, int ry);
  // Whether the pixel at (dx, dy) from the centre (screen y downward) lies in the sweep.
  bool contains(int dx, int dy) const;
  bool full() const { return full_; }
  // The angles as given: with the radii, what makes one outline the same as another.
  int start_deg() const { return start_deg_; }
  int end_deg() const { return end_deg_; }
  // The pixels of row dy with dx from lo to hi that lie in the sweep, as the fewest
  // runs: emit(first dx, last dx) for each, left to right. The same pixels as
  // contains() says, worked out per run instead of per pixel.
  template <typename Emit>
  void each_run(int dy, int lo, int hi, Emit&& emit) const;
  // The point of the ellipse at an angle of the sweep (start or end), as screen offsets.
  static void point_at(int deg, int rx, int ry, int& dx, int& dy);

 private:
  // The dx from lo to hi where a * dx + b >= 0: [from, to], empty when from > to.
  static void half_line(std::int64_t a, std::int64_t b, int lo, int hi, int& from, int& to);

  bool full_ = false;
  int start_deg_ = 0, end_deg_ = 0;
  int sweep_deg_ = 0;
  std::int64_t sx_ = 0, sy_ = 0, ex_ = 0, ey_ = 0;
  std::int64_t scale_x_ = 1, scale_y_ = 1;
};

template <typename Emit>
void Sweep::each_run(int dy, int lo, int hi, Emit&& emit) const {
  if (lo > hi) return;
  if (full_) {
    emit(lo, hi);
    return;
  }
  if (sweep_deg_ == 0) {
    // Only the start ray itself: a rare arc, tested pixel by pixel.
    int run = lo - 1;
    for (int dx = lo; dx <= hi + 1; ++dx) {
      const bool in = dx <= hi && contains(dx, dy);
      if (in && run < lo) run = dx;
      if (!in && run >= lo) {
        emit(run, dx - 1);
        run = lo - 1;
      }
    }
    return;
  }
  // Both tests of contains() are linear in dx along a row: from_start = a1 dx + b1,
  // to_end = a2 dx + b2, so each holds on a half-line of the row.
  const std::int64_t py = -static_cast<std::int64_t>(dy) * scale_y_;
  int f1 = 0, t1 = 0, f2 = 0, t2 = 0;
  half_line(-sy_ * scale_x_, sx_ * py, lo, hi, f1, t1);
  if (sweep_deg_ == 180) {
    if (f1 <= t1) emit(f1, t1);
    return;
  }
  half_line(ey_ * scale_x_, -py * ex_, lo, hi, f2, t2);
  if (sweep_deg_ < 180) {
    const int f = std::max(f1, f2), t = std::min(t1, t2);
    if (f <= t) emit(f, t);
    return;
  }
  // Wider than a half turn: either test, so one run or two apart.
  if (f1 > t1) {
    if (f2 <= t2) emit(f2, t2);
    return;
  }
  if (f2 > t2) {
    emit(f1, t1);
    return;
  }
  if (f2 < f1) {
    std::swap(f1, f2);
    std::swap(t1, t2);
  }
  if (f2 <= t1 + 1) {
    emit(f1, std::max(t1, t2));
  } else {
    emit(f1, t1);
    emit(f2, t2);
  }
}

// The outline of an ellipse (or the arc of it that the sweep keeps), one pixel wide.
void draw_conic_outline(Painter& p, int cx, int cy, int rx, int ry, const Sweep& sweep, int colour);

// The outline at the thickness in force: thickness 3 draws radii r - 1, r and r + 1.
void draw_conic(Painter& p, int cx, int cy, int rx, int ry, int start_deg, int end_deg, int colour, int thickness);

// The inside of the ellipse (the sweep's part of it), out to the outline's pixels.
void fill_conic(Painter& p, int cx, int cy, int rx, int ry, const Sweep& sweep, int colour);

}  // namespace pc::machine
