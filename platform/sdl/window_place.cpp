// Reading and writing the window's place in the state folder.
#include "window_place.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "files/own_file.h"
#include "files/user_folders.h"
#include "files/whole_file.h"

namespace pc::machine {
namespace {

// Keeps the window's place as "key = value" lines that the writer produces and the reader parses
// back. The reader returns a place only when both position and size are present and within bounds,
// so callers never get a half-filled one. The limits here bound what it accepts.
constexpr int kMaxSidePx = 32768;  // larger is no window; a damaged file
constexpr std::size_t kMaxFileBytes = 4096;  // the game writes about a hundred

}  // namespace

std::string window_place_file() {
  const std::string home = state_home();
  return home.empty() ? std::string() : home + "/vantu6/window";
}

std::optional<WindowPlace> read_window_place(const std::string& path, std::string* problem) {
  std::string text, why;
  WholeFileRules rules;
  rules.max_bytes = kMaxFileBytes;
  const OptionalFile found = read_optional_file(path, rules, text, why);
  if (found != OptionalFile::read) {
    if (problem != nullptr) *problem = why;
    return std::nullopt;
  }
  auto damaged = [&] {
    if (problem != nullptr) *problem = "it holds no window's place the game wrote";
    return std::nullopt;
  };
  std::istringstream in(text);
  WindowPlace p;
  bool have_x = false, have_y = false, have_w = false, have_h = false;
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    if (++lines > 32) return damaged();
    std::istringstream fields(line);
    std::string key, eq, value;
    // Skips what is not three blank-separated fields with "=" in the middle: the written "#"
    // heading gives "The" there. "x=5" without blanks is skipped too.
    if (!(fields >> key >> eq >> value) || eq != "=") continue;
    if (key == "fullscreen") {
      p.fullscreen = value == "true";
      continue;
    }
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(value.c_str(), &end, 10);
    // Catches overflow (errno) and trailing characters, as in "12px". This runs before the key is
    // looked at, so an unknown key with a non-numeric value also rejects the file.
    if (errno != 0 || *end != '\0' || n < -kMaxSidePx || n > kMaxSidePx) return damaged();
    const int v = static_cast<int>(n);
    // A repeated key overwrites the earlier value.
    if (key == "x") p.x = v, have_x = true;
    if (key == "y") p.y = v, have_y = true;
    if (key == "width") p.w = v, have_w = true;
    if (key == "height") p.h = v, have_h = true;
  }
  // x and y may be negative, but a size must be positive. A missing fullscreen line just leaves it
  // false.
  if (!have_x || !have_y || !have_w || !have_h || p.w <= 0 || p.h <= 0) return damaged();
  return p;
}

bool write_window_place(const std::string& path, const WindowPlace& place, std::string& error) {
  std::ostringstream out;
  out << "# The game's window when it was last closed (written by the game).\n"
      << "x = " << place.x << "\ny = " << place.y << "\nwidth = " << place.w << "\nheight = " << place.h
      << "\nfullscreen = " << (place.fullscreen ? "true" : "false") << "\n";
  return write_own_file(path, out.str(), "window's place", error);
}

}  // namespace pc::machine
