// The window's size on Windows: there is no X server to ask, and SDL's size is the
// window's (the system answers a full-screen request itself).
#include "x_window.h"

namespace pc::machine {

bool x_window_size(SDL_Window* /*window*/, int& /*w*/, int& /*h*/) { return false; }

}  // namespace pc::machine
