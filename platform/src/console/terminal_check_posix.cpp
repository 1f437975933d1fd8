// Whether a file descriptor is a terminal, as the C library tells (Linux, the page's node build).
#include "console/terminal_check.h"

#include <unistd.h>

namespace pc::machine {

bool fd_is_terminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace pc::machine
