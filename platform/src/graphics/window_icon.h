// The program's icon for its window, handed over by the program before it runs (the
// machine layer draws no pictures of its own).
#pragma once

#include <cstdint>

namespace pc::machine {

struct WindowIcon {
  const std::uint32_t* argb = nullptr;  // side x side pixels, 0xAARRGGBB, row by row
  int side_px = 0;
};

const WindowIcon& window_icon();

}  // namespace pc::machine
