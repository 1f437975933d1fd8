// The text screen's picture for the window.
#include "window_text.h"

#include "console/text_console.h"
#include "graphics/screen.h"

namespace pc::machine {

bool WindowText::due(std::uint64_t t_ns) const { return presenter_.due(text_screen(), t_ns); }

bool WindowText::take(std::uint64_t t_ns) {
  if (!due(t_ns)) return false;
  return !presenter_.update(text_screen(), t_ns).none();
}

Picture WindowText::run(std::size_t n) const {
  Picture picture;
  picture.indices = presenter_.indices();
  picture.w = kTextPictureWidth;
  picture.h = kTextPictureHeight;
  // Text mode shows the 16 standard colours; the graphics' background colour is not its.
  for (int c = 0; c < 16; ++c) picture.lut[c] = palette_rgb(c);
  picture.first_row = presenter_.changed_runs()[n].first;
  picture.last_row = presenter_.changed_runs()[n].last;
  return picture;
}

std::uint64_t WindowText::next_change_ns(std::uint64_t t_ns) { return next_blink_change_ns(t_ns); }

}  // namespace pc::machine
