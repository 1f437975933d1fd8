// The window's screenshot key (Print Screen, which gives the game no key byte on
// the PC either): the picture as shown, saved as a PNG in the user's pictures folder.
#pragma once

#include <string>

namespace pc::machine {

// A name in folder that is not taken yet: vantu6-<stamp>.png, then vantu6-<stamp>-2.png ...
std::string free_screenshot_name(const std::string& folder, const std::string& stamp);

// Writes the current picture into the pictures folder (creating it when missing) and
// says where on stderr, in one line; a failure is reported the same way and the game
// goes on.
void save_screenshot();

}  // namespace pc::machine
