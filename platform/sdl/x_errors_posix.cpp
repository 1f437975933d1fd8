// The X error handler for our windows: looked up in the Xlib that SDL loaded, so
// nothing links to Xlib; installed once and kept until the process ends, since errors
// about a window can arrive after it is gone (when a connection is synced or closed).
#include "x_errors.h"

#include <atomic>
#include <csignal>

#if __has_include(<X11/Xlib.h>)
#ifndef SDL_VIDEO_DRIVER_X11
#define SDL_VIDEO_DRIVER_X11 1
#endif
#include <SDL_syswm.h>
#include <dlfcn.h>
#define VANTU_X_ERRORS 1
#endif

namespace pc::machine {

#ifdef VANTU_X_ERRORS
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

// Every window this run made, the one open last; a handful at most (a trial window
// per renderer tried, and the window).
constexpr int kMaxWindows = 16;
XID g_ours[kMaxWindows] = {};
int g_count = 0;
XID g_open = 0;
ErrorHandler g_previous = nullptr;
bool g_installed = false;
volatile std::sig_atomic_t g_destroyed = 0;
std::atomic<int> g_dropped{0};

bool is_ours(XID id) {
  for (int n = 0; n < g_count; ++n)
    if (g_ours[n] == id) return true;
  return false;
}

extern "C" int on_x_error(Display* display, XErrorEvent* error) {
  if (error->resourceid != 0 && is_ours(error->resourceid)) {
    // The window still open is gone from the server: another client destroyed it.
    if (error->resourceid == g_open && (error->error_code == BadWindow || error->error_code == BadDrawable))
      g_destroyed = 1;
    g_dropped.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }
  // Once the window is gone, SDL goes on with what its failed requests left unfilled: in
  // full screen it asks where the window's parent stands, by a parent id it never got,
  // and that request fails about no window of ours. Errors about windows then come from
  // the loss already seen, and the game is ending.
  if (g_destroyed != 0 && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    g_dropped.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }
  return g_previous != nullptr ? g_previous(display, error) : 0;
}

XID x_window_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

// With load: Xlib is loaded now if it is not yet (before SDL's video starts), else only
// used when SDL has loaded it.
void install(bool load) {
  if (g_installed) return;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | (load ? 0 : RTLD_NOLOAD));
  if (xlib == nullptr) return;
  using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"))) {
    g_previous = set(&on_x_error);
    g_installed = true;
  }
  // A loaded Xlib stays (the handler lives in it); NOLOAD's reference is only dropped.
  if (!load || !g_installed) dlclose(xlib);
}

}  // namespace

void prepare_window_errors() { install(true); }

void watch_window_errors(SDL_Window* window) {
  const XID id = x_window_of(window);
  if (id == 0) return;
  install(false);
  if (!is_ours(id) && g_count < kMaxWindows) g_ours[g_count++] = id;
  g_open = id;
  g_destroyed = 0;
  // The destroy notice comes only as a window-manager event.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void window_leaving(SDL_Window* window) {
  const XID id = x_window_of(window);
  if (id != 0 && id == g_open) g_open = 0;
}

bool window_destroyed_under_us() { return g_destroyed != 0; }

void note_window_event(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr) return;
  const SDL_SysWMmsg& m = *event.syswm.msg;
  if (m.subsystem != SDL_SYSWM_X11 || m.msg.x11.event.type != DestroyNotify) return;
  if (g_open != 0 && m.msg.x11.event.xdestroywindow.window == g_open) g_destroyed = 1;
}

int window_errors_dropped() { return g_dropped.load(std::memory_order_relaxed); }

#else

void prepare_window_errors() {}
void watch_window_errors(SDL_Window*) {}
void window_leaving(SDL_Window*) {}
bool window_destroyed_under_us() { return false; }
void note_window_event(const SDL_Event&) {}
int window_errors_dropped() { return 0; }

#endif

}  // namespace pc::machine
