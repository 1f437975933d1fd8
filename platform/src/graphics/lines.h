// Straight lines as the game draws them: exact integer pixels, the line style's
// 16-pixel pattern and the thick (three-pixel) width.
#pragma once

#include <cstdint>

#include "graphics/painter.h"

namespace pc::machine {

// The pattern of the line style in force: bit 15 is the first pixel of a line.
std::uint16_t line_pattern();

// A line from (x0, y0) to (x1, y1). Each pixel lies on the exact line rounded to the
// nearest row (or column, for steep lines), so the same two end points give the same
// pixels in either order. The pattern runs from (x0, y0). Thickness 3 adds the lines
// one pixel either side across the major axis.
void draw_line(Painter& p, int x0, int y0, int x1, int y1, int colour, std::uint16_t pattern, int thickness);

// The outline through n points (x, y pairs), closed from the last point to the first.
void draw_closed_outline(Painter& p, int n, const int* points, int colour, std::uint16_t pattern, int thickness);

}  // namespace pc::machine
