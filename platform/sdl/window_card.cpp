// The card's pixels, from the console's characters.
#include "window_card.h"

#include <algorithm>

#include "graphics/bitmap_fonts.h"

namespace pc::machine {

// Paints in layers, each covering the last: the whole picture in the frame colour, the ground
// inside it, then only the lit pixels of each character. Two characters at scale 1 give 2 * 8 + 2
// * (2 + 10) = 40 by 32 pixels.
CardPicture card_picture(const std::string& text, int scale) {
  const int s = std::max(scale, 1);
  const int frame = 2 * s, pad_x = 10 * s, pad_y = 6 * s;
  CardPicture c;
  c.w = static_cast<int>(text.size()) * 8 * s + 2 * (frame + pad_x);
  c.h = 16 * s + 2 * (frame + pad_y);
  c.xrgb.assign(static_cast<std::size_t>(c.w) * static_cast<std::size_t>(c.h), kCardFrame);
  for (int y = frame; y < c.h - frame; ++y)
    std::fill_n(&c.xrgb[static_cast<std::size_t>(y) * c.w + frame], c.w - 2 * frame, kCardGround);
  const int top = frame + pad_y, left = frame + pad_x;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t* rows = glyph8x16(static_cast<std::uint8_t>(text[i]));
    // Dividing by s repeats each font pixel s times both ways; bit 0x80 is the leftmost column.
    for (int gy = 0; gy < 16 * s; ++gy)
      for (int gx = 0; gx < 8 * s; ++gx)
        if ((rows[gy / s] & (0x80 >> (gx / s))) != 0)
          c.xrgb[static_cast<std::size_t>(top + gy) * c.w + left + static_cast<int>(i) * 8 * s + gx] = kCardText;
  }
  return c;
}

int card_scale(int area_h_px) { return std::max(1, area_h_px / 480); }

}  // namespace pc::machine
