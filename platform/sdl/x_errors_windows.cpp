// X errors on Windows: there are none. A window destroyed under the game comes as SDL's
// close event, which ends the run as the close button does.
#include "x_errors.h"

namespace pc::machine {

void prepare_window_errors() {}
void watch_window_errors(SDL_Window* /*window*/) {}
void window_leaving(SDL_Window* /*window*/) {}
bool window_destroyed_under_us() { return false; }
void note_window_event(const SDL_Event& /*event*/) {}
int window_errors_dropped() { return 0; }

}  // namespace pc::machine
