// A lost display on Windows: the window's display is the system's own and cannot go
// away under the game; SDL reports the end of a session as a quit event.
#include "display_loss.h"

namespace pc::machine {

void watch_display_loss(SDL_Window* /*window*/) {}
bool display_lost() { return false; }

}  // namespace pc::machine
