// The window's place between runs: its position, size and full-screen state, kept in
// the user's state folder ($XDG_STATE_HOME/vantu6/window, by default
// ~/.local/state/vantu6/window), never in the settings file. SDL-free.
#pragma once

#include <optional>
#include <string>

namespace pc::machine {

struct WindowPlace {
  int x = 0, y = 0;  // the window's top-left corner on the desktop
  int w = 0, h = 0;  // its size in the window, not full screen
  bool fullscreen = false;
  bool operator==(const WindowPlace&) const = default;
};

// The file for this user: state_home()/vantu6/window; empty when there is no home.
std::string window_place_file();

// The place as the file holds it; nothing when it is missing, unreadable or not one
// (a bad file is ignored: the window then opens as on a first run). Read only from a
// regular file of a sane size (a FIFO or a device there must not hold up the start);
// problem, when given, says what was wrong with a file that is there but not used.
std::optional<WindowPlace> read_window_place(const std::string& path, std::string* problem = nullptr);
// Writes the place whole (creating the folder), replacing the file in its folder and
// never writing through a link, a FIFO or a device there; false with a message on failure.
bool write_window_place(const std::string& path, const WindowPlace& place, std::string& error);

}  // namespace pc::machine
