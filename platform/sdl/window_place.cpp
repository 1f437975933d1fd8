// Reading and writing the window's place in the state folder.
#include "window_place.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "files/output_path.h"
#include "files/user_folders.h"

namespace pc::machine {
namespace {

constexpr int kMaxSidePx = 32768;  // larger is no window; a damaged file

}  // namespace

std::string window_place_file() {
  const std::string home = state_home();
  return home.empty() ? std::string() : home + "/vantu6/window";
}

std::optional<WindowPlace> read_window_place(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  WindowPlace p;
  bool have_x = false, have_y = false, have_w = false, have_h = false;
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    if (++lines > 32) return std::nullopt;
    std::istringstream fields(line);
    std::string key, eq, value;
    if (!(fields >> key >> eq >> value) || eq != "=") continue;
    if (key == "fullscreen") {
      p.fullscreen = value == "true";
      continue;
    }
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || n < -kMaxSidePx || n > kMaxSidePx) return std::nullopt;
    const int v = static_cast<int>(n);
    if (key == "x") p.x = v, have_x = true;
    if (key == "y") p.y = v, have_y = true;
    if (key == "width") p.w = v, have_w = true;
    if (key == "height") p.h = v, have_h = true;
  }
  if (!have_x || !have_y || !have_w || !have_h || p.w <= 0 || p.h <= 0) return std::nullopt;
  return p;
}

bool write_window_place(const std::string& path, const WindowPlace& place, std::string& error) {
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash))) {
    error = "cannot make the folder for " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream out;
  out << "# The game's window when it was last closed (written by the game).\n"
      << "x = " << place.x << "\ny = " << place.y << "\nwidth = " << place.w << "\nheight = " << place.h
      << "\nfullscreen = " << (place.fullscreen ? "true" : "false") << "\n";
  return write_file_whole(path, out.str(), "window's place", error);
}

}  // namespace pc::machine
