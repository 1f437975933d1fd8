// The screen's storage, palette and drawing state.
#include "graphics/screen.h"

namespace pc::machine {

Screen& screen() {
  static Screen s;
  return s;
}

DrawState& draw_state() {
  static DrawState d;
  return d;
}

std::uint32_t palette_rgb(int colour) {
  // The standard 16-colour palette as the VGA shows it in 16-colour modes.
  static constexpr std::uint32_t kPalette[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kPalette[colour & 15];
}

void screen_to_rgb(const Screen& s, std::uint32_t* out_rgb) {
  std::uint32_t lut[16];
  for (int c = 0; c < 16; ++c) lut[c] = palette_rgb(c);
  lut[0] = palette_rgb(s.bkcolor);
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) out_rgb[i] = lut[s.pixels[i] & 15];
}

}  // namespace pc::machine
