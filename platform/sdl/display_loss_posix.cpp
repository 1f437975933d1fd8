// Xlib ends the process when its connection breaks unless an "exit handler" takes
// over; ours only notes the loss and returns, Xlib then drops every further request
// on that connection, and the backend ends the run at its next look at the events.
// The handler is looked up in the Xlib that SDL loaded, so nothing links to Xlib.
#include "display_loss.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <csignal>

namespace pc::machine {
namespace {

volatile std::sig_atomic_t g_lost = 0;

extern "C" void note_lost(void* /*display*/, void* /*data*/) { g_lost = 1; }

// Xlib's default I/O error handler prints its line and exits by itself, before any exit
// handler is asked; this one only notes the loss and returns, so the exit handler runs.
extern "C" int note_lost_and_return(void* /*display*/) {
  g_lost = 1;
  return 0;
}

}  // namespace

void watch_display_loss(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using ExitHandler = void (*)(void*, void*);
  using SetExitHandler = void (*)(void*, ExitHandler, void*);
  // Present since Xlib 1.7; with an older one the process ends as before.
  auto set_exit_handler = reinterpret_cast<SetExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"));
  if (set_exit_handler != nullptr) {
    set_exit_handler(static_cast<void*>(info.info.x11.display), &note_lost, nullptr);
    using IoErrorHandler = int (*)(void*);
    using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
    if (auto set_io = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler")))
      set_io(&note_lost_and_return);
  }
  dlclose(xlib);  // only drops the reference NOLOAD took; SDL keeps Xlib loaded
}

bool display_lost() { return g_lost != 0; }

}  // namespace pc::machine
