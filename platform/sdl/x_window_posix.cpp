// The window's size asked of the X server, through the Xlib that SDL loaded (nothing
// links to Xlib, as for the error handler).
#include "x_window.h"

#if __has_include(<X11/Xlib.h>)
#ifndef SDL_VIDEO_DRIVER_X11
#define SDL_VIDEO_DRIVER_X11 1
#endif
#include <SDL_syswm.h>
#include <dlfcn.h>
#define VANTU_X_WINDOW 1
#endif

namespace pc::machine {

#ifdef VANTU_X_WINDOW

bool x_window_size(SDL_Window* window, int& w, int& h) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return false;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return false;
  using Sync = int (*)(Display*, Bool);
  using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
  auto sync = reinterpret_cast<Sync>(dlsym(xlib, "XSync"));
  auto get = reinterpret_cast<GetAttributes>(dlsym(xlib, "XGetWindowAttributes"));
  bool known = false;
  if (sync != nullptr && get != nullptr) {
    sync(info.info.x11.display, False);
    XWindowAttributes a{};
    if (get(info.info.x11.display, info.info.x11.window, &a) != 0) {
      w = a.width;
      h = a.height;
      known = true;
    }
  }
  dlclose(xlib);
  return known;
}

#else

bool x_window_size(SDL_Window*, int&, int&) { return false; }

#endif

}  // namespace pc::machine
