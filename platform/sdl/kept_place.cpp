// The kept window state after a run: the player's changes over what was kept.
#include "kept_place.h"

namespace pc::machine {

WindowPlace kept_after_run(const std::optional<WindowPlace>& kept, const WindowPlace& opened,
                           const WindowPlace& closing, int plain_w, int plain_h) {
  WindowPlace next = kept.value_or(WindowPlace{0, 0, plain_w, plain_h, false});
  next.x = closing.x;
  next.y = closing.y;
  // Resized by the player (a size the run's --scale gave and nobody changed is not kept).
  if (closing.w != opened.w || closing.h != opened.h) {
    next.w = closing.w;
    next.h = closing.h;
  }
  // Alt+Enter an odd number of times (a full screen that --fullscreen gave is not kept).
  if (closing.fullscreen != opened.fullscreen) next.fullscreen = closing.fullscreen;
  return next;
}

}  // namespace pc::machine
