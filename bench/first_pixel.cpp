// Launch to the first picture, as the X server has it: starts the program given,
// then watches the X server (not the program) for the game's window and, once it is
// shown, for the first pixel in it that is not black. Prints the milliseconds from
// the launch to each, then stops the program with SIGTERM.
//
// usage: first_pixel LIMIT_MS PROGRAM [ARGS...]   (DISPLAY names the X server)
// Exit status 0 with a line "window W ms, first non-black pixel P ms", 1 when the
// program ended or the limit passed first, 77 without a display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kTitle = "Vantu VI";
constexpr useconds_t kPollUs = 1000;

double ms_since(const timespec& t0) {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec - t0.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec - t0.tv_nsec) / 1e6;
}

// A window may go while we look at it: its errors are expected, not fatal.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

// The game's window among the top-level windows (no window manager reparents them here).
Window find_window(Display* d) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n) == 0) return 0;
  for (unsigned int i = 0; i < n && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) != 0 && name != nullptr) {
      // The title may say what the game waits for after the name ("Vantu VI (press ...)").
      if (std::strncmp(name, kTitle, std::strlen(kTitle)) == 0) found = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

enum class Seen { gone, dark, lit };

// Whether the shown window holds a pixel that is not black (gone: the window is no
// more, as when the program makes its window again for OpenGL).
Seen look_at(Display* d, Window w) {
  XWindowAttributes a{};
  if (XGetWindowAttributes(d, w, &a) == 0) return Seen::gone;
  if (a.map_state != IsViewable) return Seen::dark;
  XImage* im = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (im == nullptr) return Seen::dark;
  bool lit = false;
  for (int y = 0; y < im->height && !lit; ++y)
    for (int x = 0; x < im->width && !lit; ++x) lit = (XGetPixel(im, x, y) & 0xffffffu) != 0;
  XDestroyImage(im);
  return lit ? Seen::lit : Seen::dark;
}

// SIGTERM, then SIGKILL if it has not ended within two seconds.
void stop(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: first_pixel LIMIT_MS PROGRAM [ARGS...]\n");
    return 2;
  }
  const double limit_ms = std::atof(argv[1]);
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "first_pixel: no display\n");
    return 77;
  }
  XSetErrorHandler(ignore_errors);
  timespec t0{};
  clock_gettime(CLOCK_MONOTONIC, &t0);
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  Window w = 0;
  double window_ms = -1;
  double pixel_ms = -1;
  while (ms_since(t0) < limit_ms) {
    if (w == 0 && (w = find_window(d)) != 0 && window_ms < 0) window_ms = ms_since(t0);
    const Seen seen = w != 0 ? look_at(d, w) : Seen::dark;
    if (seen == Seen::lit) {
      pixel_ms = ms_since(t0);
      break;
    }
    if (seen == Seen::gone) w = 0;
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "first_pixel: the program ended before its window showed a picture\n");
      return 1;
    }
    usleep(kPollUs);
  }
  stop(pid);
  XCloseDisplay(d);
  if (pixel_ms < 0) {
    std::fprintf(stderr, "first_pixel: no picture within %.0f ms (window %s)\n", limit_ms,
                 window_ms < 0 ? "never found" : "found, all black");
    return 1;
  }
  std::printf("window %.1f ms, first non-black pixel %.1f ms\n", window_ms, pixel_ms);
  return 0;
}
