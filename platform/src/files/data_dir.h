// The installed data folder: where a bare file name missing from the current folder
// is looked up next (the information file of an installed game lives there).
#pragma once

#include <string>

namespace pc::machine {

// The folder the build was configured to install the game's data into, or empty when
// the build names none: where every machine's data folder starts. On Windows the
// program's own folder: the zip keeps the information file beside the program.
std::string built_data_dir();
// The system's folder of the stroked fonts (the build names it), empty when none; on
// Windows the fonts folder beside the program.
std::string built_font_dir();
// The current machine's data folder (empty: nothing is looked up beyond the current
// folder). A test points a fresh machine of its own somewhere else.
std::string& data_dir();

}  // namespace pc::machine
