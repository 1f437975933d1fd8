// The monitor's picture in either mode, as colours.
#include "graphics/picture.h"

#include "console/text_console.h"
#include "console/text_picture.h"
#include "graphics/screen.h"

namespace pc::machine {

// Asking the mode goes through screen(), so a scroll still pending is moved into the pixels even
// by this query.
bool text_mode_shown() { return !screen().graphics_mode; }

void text_picture(std::uint64_t t_ns, RgbPicture& out) {
  out.width = kTextPictureWidth;
  out.height = kTextPictureHeight;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(kTextPictureWidth) * kTextPictureHeight);
  // The renderer gets only a bare pointer, so the buffer must already hold one byte for every
  // pixel.
  render_text_picture(text_screen(), blink_phase_at(t_ns), indices.data());
  out.rgb.resize(indices.size());
  std::uint32_t lut[16];
  // Index 0 stays palette black here, since bkcolor belongs to the graphics picture alone.
  for (int c = 0; c < 16; ++c) lut[c] = palette_rgb(c);
  for (std::size_t i = 0; i < indices.size(); ++i) out.rgb[i] = lut[indices[i] & 15];
}

void current_picture(std::uint64_t t_ns, RgbPicture& out) {
  if (text_mode_shown()) {
    text_picture(t_ns, out);
    return;
  }
  out.width = kScreenWidth;
  out.height = kScreenHeight;
  out.rgb.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  screen_to_rgb(screen(), out.rgb.data());
}

}  // namespace pc::machine
