// What the X server itself says of our window, where SDL's idea of it can be wrong.
//
// SDL asks the window manager for full screen and takes the desktop's size as the
// window's at once. On an X server with no window manager (a bare server, a kiosk)
// nobody answers: the window keeps its size while SDL draws for the desktop's, and
// the picture comes out cut. The server's own answer tells the two cases apart.
#pragma once

#include <SDL.h>

namespace pc::machine {

// The window's size on the X server, after the server has taken every request sent so
// far. False where the window is not an X window (or Xlib is not loaded): then SDL's
// size is the window's.
bool x_window_size(SDL_Window* window, int& w, int& h);

}  // namespace pc::machine
