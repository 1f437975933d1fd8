// Snapshots: the screen as shown (palette-mapped, index 0 in the background colour)
// written as a PNG file.
#pragma once

#include <string>

namespace pc::machine {

// Writes the picture to path. The file appears whole or not at all: it is written
// beside the target under a temporary name and renamed. False with a message naming
// the file when it cannot be written.
bool write_png(const std::string& path, std::string& error);

// A run's snapshot (--snap, a key script's snap:, the screenshot key): written, or its
// message printed and the run's status failed (4); it never stops the run.
void take_snapshot(const std::string& path);

}  // namespace pc::machine
