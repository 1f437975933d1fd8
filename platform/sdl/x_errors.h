// X protocol errors about our own windows, which must not end the game.
//
// Xlib's default error handler ends the process with status 1 on any protocol error.
// Requests about our window can race with its destruction: SDL wakes its event wait
// with a message sent to the window on a second connection, which the server may take
// after the window is gone (we closed it, or changed it for another renderer), and
// another client may destroy the window under us. Errors about a window we destroyed
// are expected and dropped; errors (or the destroy notice) about the window still open
// mean it was destroyed under the game, which then ends as when its close button is
// pressed; from then on every error about a window is dropped too, since SDL goes on with
// the ids its failed requests left unfilled. Errors about anything else reach the handler
// that was there before (Xlib's, which ends the process).
#pragma once

#include <SDL.h>

namespace pc::machine {

// Installs the handler before SDL's video starts. SDL keeps the handler it finds and
// puts it back when its video stops, before it closes its connections, which is when
// the errors of a racing request arrive: a handler installed after SDL's would then be
// gone.
void prepare_window_errors();
// Notes a window just made (installing the handler the first time), its X id ours.
void watch_window_errors(SDL_Window* window);
// We are about to destroy the window: errors about it from now on are expected.
void window_leaving(SDL_Window* window);
// The window still open was destroyed by another client (seen by an error or by the
// destroy notice, which needs SDL's window-manager events: watch_window_errors enables them).
bool window_destroyed_under_us();
// Looks at one of SDL's window-manager events for the destroy notice of our window.
void note_window_event(const SDL_Event& event);
// Errors dropped so far (for tests).
int window_errors_dropped();

}  // namespace pc::machine
