// The window's screenshot key (Print Screen, which gives the game no key byte on
// the PC either): the picture as shown, saved as a PNG in the user's pictures folder.
#pragma once

#include <string>

namespace pc::machine {

// The pictures folder as the desktop names it: XDG_PICTURES_DIR in the user-dirs.dirs
// file of config_home ("$HOME/..." or an absolute path), else home/Pictures.
// Empty config_home means home/.config.
std::string pictures_folder(const std::string& home, const std::string& config_home);

// A name in folder that is not taken yet: vantu6-<stamp>.png, then vantu6-<stamp>-2.png ...
std::string free_screenshot_name(const std::string& folder, const std::string& stamp);

// Writes the current picture into the pictures folder (creating it when missing) and
// says where on stderr, in one line; a failure is reported the same way and the game
// goes on.
void save_screenshot();

}  // namespace pc::machine
