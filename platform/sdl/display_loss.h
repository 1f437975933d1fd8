// Notices when the window's display connection is lost (the window killed under the
// game, the X server gone), so that the run ends cleanly instead of the display
// library ending the process on the spot with an error status.
#pragma once

#include <SDL.h>

namespace pc::machine {

// Starts watching the display connection of this window (X11 only; elsewhere SDL
// reports a lost display as a quit event).
void watch_display_loss(SDL_Window* window);
// The connection was lost; nothing more can be drawn or read from it.
bool display_lost();

}  // namespace pc::machine
