// Writing a file whose name the program picks itself (the window's kept place, a
// settings file it writes): unlike an output the player names, it is never written
// through what the name stands for. The content goes to a new temporary file in the same
// folder, is flushed to the disk and renamed over the name, so a reader sees the old
// file or the new one, never a torn one. A symbolic link, a FIFO, a device or a folder
// at the name is refused with a message and left as it is: a link is never followed
// (the game run by another user, root among them, must not write where it points).
#pragma once

#include <string>

namespace pc::machine {

// Writes content as path (making its folder and parents); false with a message naming
// the file and what it is for (what: "window's place" ...).
bool write_own_file(const std::string& path, const std::string& content, const char* what, std::string& error);

}  // namespace pc::machine
