// Reading an input file whole (a key script, a font, the settings file, the window's
// kept place, the desktop's user-dirs.dirs), bounded and only from the kinds of file
// that end: a regular file, or a pipe when the caller accepts one.
#pragma once

#include <cstddef>
#include <string>

namespace pc::machine {

struct WholeFileRules {
  std::size_t max_bytes = 0;  // a longer file is refused, not read on
  bool pipes_too = false;     // a FIFO or a pipe (process substitution) is read too
};

// The file's bytes in out; false with why ("it is a folder", "it is a FIFO, not a
// regular file", "it is a device, not a regular file or a pipe",
// "larger than 16 MB", errno's text). A FIFO's open waits for its writer; a signal
// that interrupts it or a read gives errno's EINTR text (the caller asks whether a stop
// was requested). Opened without becoming the controlling terminal.
bool read_whole_file(const std::string& path, const WholeFileRules& rules, std::string& out, std::string& why);

// For a file that may well not be there (the settings, the kept place): missing when
// nothing has the name (a link to nothing is a problem, not missing).
enum class OptionalFile { read, missing, refused };
OptionalFile read_optional_file(const std::string& path, const WholeFileRules& rules, std::string& out,
                                std::string& why);

}  // namespace pc::machine
