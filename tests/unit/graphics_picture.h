// Test helpers for the graphics calls: a fresh graphics mode and small pictures of
// the framebuffer as rows of '.' (colour 0) and '#' (any other colour).
#pragma once

#include <string>

#include "platform/graphics.h"
#include "costs.h"
#include "screen.h"
#include "vclock.h"

namespace graphics_test {

// Enters the graphics mode on a clean machine: no backend, the default cost profile,
// the clock at 0. Returns graphresult().
inline int fresh_graphics() {
  pc::machine::select_costs("default");
  pc::machine::reset_clock();
  int driver = pc::DETECT, mode = 0;
  pc::initgraph(&driver, &mode, "");
  return pc::graphresult();
}

// Rows y0..y0+h-1, columns x0..x0+w-1; '#' where the pixel is not colour 0.
inline std::string picture(int x0, int y0, int w, int h) {
  const auto& s = pc::machine::screen();
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) out += s.at(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

// The same rows with each pixel's colour as a hex digit and '.' for 0.
inline std::string colours(int x0, int y0, int w, int h) {
  const auto& s = pc::machine::screen();
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) out += s.at(x, y) ? "0123456789ABCDEF"[s.at(x, y)] : '.';
    out += '\n';
  }
  return out;
}

inline int count_lit() {
  int n = 0;
  for (auto p : pc::machine::screen().pixels) n += p != 0;
  return n;
}

}  // namespace graphics_test
