// The screen's storage, palette and drawing state.
#include "graphics/screen.h"

#include <algorithm>
#include <cstring>

namespace pc::machine {
namespace {

// Holds back console scrolls so that a run of them costs one move of the pixels: scroll_screen_up
// only counts rows and grows the tail, and apply_scroll does the move when screen() is next
// called, the fill changes or the run would pass 480 rows. Until then picture_row finds a row
// where it now appears.
void apply_scroll(Screen& s) {
  const std::size_t rows = static_cast<std::size_t>(std::min(s.pending_scroll_rows, kScreenHeight));
  const std::size_t moved = (static_cast<std::size_t>(kScreenHeight) - rows) * kScreenWidth;
  // Move first, or the tail would overwrite rows still to be shifted. With 16 pending, rows
  // 16..479 go to 0..463 and the tail fills 464..479.
  std::memmove(s.pixels.data(), s.pixels.data() + rows * kScreenWidth, moved);
  std::memcpy(s.pixels.data() + moved, s.scroll_tail.data(), rows * kScreenWidth);
  s.scroll_tail.clear();
  s.pending_scroll_rows = 0;
}

}  // namespace

Screen& screen() {
  Screen& s = stored_screen();
  if (s.pending_scroll_rows > 0) apply_scroll(s);
  return s;
}

bool graphics_mode_on() { return stored_screen().graphics_mode; }

void scroll_screen_up(int rows, std::uint8_t fill) {
  Screen& s = stored_screen();
  // A run of scrolls is moved at once, up to a whole screen of rows at a time.
  if (s.pending_scroll_rows > 0 && (s.scroll_fill != fill || s.pending_scroll_rows + rows > kScreenHeight))
    apply_scroll(s);
  const int after = std::min(s.pending_scroll_rows + rows, kScreenHeight);
  // Only the added rows get fill; text already written in the tail stays.
  s.scroll_tail.resize(static_cast<std::size_t>(after) * kScreenWidth, fill);
  s.pending_scroll_rows = after;
  s.scroll_fill = fill;
  s.changed();
}

std::uint8_t* picture_row(int y) {
  Screen& s = stored_screen();
  const int k = s.pending_scroll_rows;
  // With 16 pending, row 464 is the tail's first and row 463 is stored row 479. A later scroll can
  // invalidate the pointer.
  if (y >= kScreenHeight - k) return &s.scroll_tail[static_cast<std::size_t>(y - (kScreenHeight - k)) * kScreenWidth];
  return &s.pixels[static_cast<std::size_t>(y + k) * kScreenWidth];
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
