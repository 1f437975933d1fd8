// The settings file that --write-settings writes: every setting of the option table with
// its sentence and its default, each commented out, so that the file read back changes
// nothing and taking away a # is all a change needs.
#pragma once

#include <string>

namespace pc::machine {

// The file's text.
std::string settings_file_text();

// Writes the text to path, making its folder; never over a file (or link) that is there.
// False with a message naming the file.
bool write_new_settings_file(const std::string& path, std::string& error);

}  // namespace pc::machine
