// The video's frame of each refresh, made again only where the picture changed.
#include "video/video_picture.h"

#include <algorithm>
#include <cstring>

#include "console/text_console.h"
#include "console/text_picture.h"

namespace pc::machine {
namespace {

// Colour 0 is the background, so its entry takes bkcolor's colour: with bkcolor 1, pixels of 0
// come out as palette_rgb(1) and the other fifteen entries keep their own.
void palette_lut(int bkcolor, std::uint32_t lut[16]) {
  for (int c = 0; c < 16; ++c) lut[c] = palette_rgb(c);
  lut[0] = palette_rgb(bkcolor);
}

}  // namespace

// The initialisers run in the order of the declarations, so width_ and height_ are set before rgb_
// is sized from them.
VideoPicture::VideoPicture(int scale)
    : scale_(scale),
      width_(kScreenWidth * scale),
      height_(kScreenHeight * scale),
      rgb_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0),
      text_(static_cast<std::size_t>(kTextPictureWidth) * kTextPictureHeight, 0) {
  text_scaler_.configure(Scaling::sharp, kTextPictureWidth, kTextPictureHeight, width_, height_);
}

void VideoPicture::take(std::uint64_t t_ns, int& first, int& last) {
  // An empty range to begin with, so a path that returns early reports no changed rows.
  first = height_;
  last = -1;
  if (graphics_mode_on()) {
    take_graphics(first, last);
  } else {
    take_text(t_ns, first, last);
  }
}

void VideoPicture::take_graphics(int& first, int& last) {
  const Screen& s = screen();
  // The kept rows hold colour indices, so they cannot reveal a new background or that text has
  // since overwritten the frame; either one redraws every row.
  const bool all = shown_ != Shown::graphics || s.bkcolor != bkcolor_;
  if (!all && s.version == screen_version_) return;
  std::uint32_t lut[16];
  palette_lut(s.bkcolor, lut);
  int top = kScreenHeight, bottom = -1;
  const auto w = static_cast<std::size_t>(kScreenWidth);
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* now = s.pixels.data() + static_cast<std::size_t>(y) * w;
    std::uint8_t* was = graphics_.data() + static_cast<std::size_t>(y) * w;
    // A new version does not say which rows differ, so each is compared with the copy last drawn.
    if (!all && std::memcmp(now, was, w) == 0) continue;
    std::memcpy(was, now, w);
    top = std::min(top, y);
    bottom = y;
    // The row enlarged by the whole factor: every pixel a scale x scale block.
    std::uint32_t* out = rgb_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(scale_) *
                                           static_cast<std::size_t>(width_);
    for (std::size_t x = 0; x < w; ++x) {
      // The mask keeps the index inside the table's 16 entries.
      const std::uint32_t c = lut[now[x] & 15];
      for (int k = 0; k < scale_; ++k) out[x * static_cast<std::size_t>(scale_) + static_cast<std::size_t>(k)] = c;
    }
    // The first enlarged line is complete here, so the scale - 1 lines below it are plain copies.
    for (int k = 1; k < scale_; ++k)
      std::memcpy(out + static_cast<std::size_t>(k) * static_cast<std::size_t>(width_), out,
                  static_cast<std::size_t>(width_) * sizeof(std::uint32_t));
  }
  shown_ = Shown::graphics;
  bkcolor_ = s.bkcolor;
  screen_version_ = s.version;
  if (top <= bottom) {
    // From screen rows to frame rows, both ends included: at scale 2, rows 10 to 12 become 20 to
    // 25.
    first = top * scale_;
    last = bottom * scale_ + scale_ - 1;
  }
}

void VideoPicture::take_text(std::uint64_t t_ns, int& first, int& last) {
  const TextScreen& t = text_screen();
  const BlinkPhase phase = blink_phase_at(t_ns);
  // The text frame depends on the screen's version and the two blink states, so with all three
  // unchanged and text still showing, the frame stands.
  if (shown_ == Shown::text && t.version() == text_version_ && phase.characters_on == text_blink_characters_ &&
      phase.cursor_on == text_blink_cursor_)
    return;
  render_text_picture(t, phase, text_.data());
  shown_ = Shown::text;
  text_version_ = t.version();
  text_blink_characters_ = phase.characters_on;
  text_blink_cursor_ = phase.cursor_on;
  std::uint32_t lut[16];
  palette_lut(0, lut);
  // The 720 x 400 picture across the whole 4:3 area, by the window's sharp rule.
  int out_first = 0, out_last = 0;
  text_scaler_.scale_rows(text_.data(), lut, 0, kTextPictureHeight - 1, rgb_.data(), width_, out_first, out_last);
  // Any redraw reports the whole frame as changed, even when only the cursor blinked.
  first = 0;
  last = height_ - 1;
}

}  // namespace pc::machine
