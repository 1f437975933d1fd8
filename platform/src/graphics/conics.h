// Circles, arcs and ellipses: the pixel shapes they share and the angle test
// that cuts an arc out of a whole outline.
#pragma once

#include <cstdint>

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
  // The point of the ellipse at an angle of the sweep (start or end), as screen offsets.
  static void point_at(int deg, int rx, int ry, int& dx, int& dy);

 private:
  bool full_ = false;
  int sweep_deg_ = 0;
  std::int64_t sx_ = 0, sy_ = 0, ex_ = 0, ey_ = 0;
  std::int64_t scale_x_ = 1, scale_y_ = 1;
};

// The outline of an ellipse (or the arc of it that the sweep keeps), one pixel wide.
void draw_conic_outline(Painter& p, int cx, int cy, int rx, int ry, const Sweep& sweep, int colour);

// The outline at the thickness in force: thickness 3 draws radii r - 1, r and r + 1.
void draw_conic(Painter& p, int cx, int cy, int rx, int ry, int start_deg, int end_deg, int colour, int thickness);

// The inside of the ellipse (the sweep's part of it), out to the outline's pixels.
void fill_conic(Painter& p, int cx, int cy, int rx, int ry, const Sweep& sweep, int colour);

}  // namespace pc::machine
