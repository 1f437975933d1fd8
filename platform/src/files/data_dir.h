// The installed data folder: where a bare file name missing from the current folder
// is looked up next (the information file of an installed game lives there).
#pragma once

#include <string>

namespace pc::machine {

// The folder the build was configured to install the game's data into, or empty
// when the build names none (then nothing is looked up beyond the current folder).
const std::string& data_dir();
// Points the lookup somewhere else (tests use a temporary folder; empty turns it off).
void set_data_dir(std::string dir);

}  // namespace pc::machine
