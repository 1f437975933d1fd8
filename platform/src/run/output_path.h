// Output files of a run (trace, snapshots, WAV, recording): checked before the game
// starts, and written whole or not at all.
#pragma once

#include <string>

namespace pc::machine {

// True when a file can be created at path: its folder exists and is writable, and the
// path is not a folder. Otherwise false with a message naming the file and saying what
// it was for (what: "snapshot", "WAV file" ...).
bool output_path_ok(const std::string& path, const char* what, std::string& error);

// Writes content to a temp file beside path and renames it over path, so a reader never
// sees a torn file and a failure leaves nothing behind.
bool write_file_whole(const std::string& path, const std::string& content, std::string& error);

}  // namespace pc::machine
