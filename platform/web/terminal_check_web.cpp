// Whether a file descriptor is a terminal, as the host tells: node's tty module;
// a page has no terminal at all.
#include <emscripten.h>

#include "console/terminal_check.h"

namespace {

// clang-format off
EM_JS(int, host_isatty, (int fd), {
  if (typeof process === 'object' && typeof require === 'function') return require('tty').isatty(fd) ? 1 : 0;
  return 0;
});
// clang-format on

}  // namespace

namespace pc::machine {

bool fd_is_terminal(int fd) { return host_isatty(fd) == 1; }

}  // namespace pc::machine
