// The window backend on Windows: linked into the program, so there is no module to find.
#include "run/window_plugin.h"

#include <windows.h>

namespace pc::machine {

std::unique_ptr<Backend> load_window_backend(const Options& options, std::string& reason) {
  reason.clear();
  // Started from Explorer (a double click), the program has a console of its own, which
  // would stand empty beside the window: it is let go. Started from a console, the
  // console is shared with the shell and stays.
  DWORD processes[2];
  if (::GetConsoleProcessList(processes, 2) == 1) ::FreeConsole();
  return make_window_backend(options);
}

}  // namespace pc::machine
