// Whether a file descriptor is a terminal on Windows: a console that shows the colour
// and cursor sequences a terminal does (its virtual-terminal mode, switched on here) in
// UTF-8. The C library's isatty would also take the null device for one.
#include "console/terminal_check.h"

#include <windows.h>

#include <io.h>

namespace pc::machine {

bool fd_is_terminal(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return false;
  // An older console without the mode gets the bytes as they are, as a file would.
  if (!(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
      !::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
    return false;
  ::SetConsoleOutputCP(CP_UTF8);
  return true;
}

}  // namespace pc::machine
