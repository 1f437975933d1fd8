// The framebuffer as small pictures for pixel expectations: rows of '.' (colour 0)
// and '#' (any other colour) or of colour digits, the lit pixels' count and bounding
// box, and a fresh graphics mode to draw them on.
#pragma once

#include <string>

namespace harness {

// Enters the graphics mode on a clean machine: no backend, the default cost profile,
// the clock at 0. Returns graphresult().
int fresh_graphics();

// Rows y0..y0+h-1, columns x0..x0+w-1; '#' where the pixel is not colour 0.
std::string picture(int x0, int y0, int w, int h);
// The same rows with each pixel's colour as a hex digit and '.' for 0.
std::string colours(int x0, int y0, int w, int h);

int count_lit();

// The bounding box of the pixels that are not colour 0.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};
Box lit_box();

}  // namespace harness
