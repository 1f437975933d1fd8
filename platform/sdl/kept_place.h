// What the next run keeps of this run's window: the place kept from before, with what
// the player changed in the window during the run (its size, Alt+Enter) and where it
// stands now, and nothing that this run's options or settings asked for. SDL-free.
#pragma once

#include <optional>

#include "window_place.h"

namespace pc::machine {

// kept: the state read at the start (none on a first run); opened: the window as this
// run opened it (its size in the window, and full screen or not); closing: the window
// now; plain_w x plain_h: the size a plain start opens with, kept when nothing gave one.
// The place is always where the window stands: only the player or the window manager
// moves it.
WindowPlace kept_after_run(const std::optional<WindowPlace>& kept, const WindowPlace& opened,
                           const WindowPlace& closing, int plain_w, int plain_h);

}  // namespace pc::machine
