// The window backend on Windows: linked into the program, so there is no module to find.
#include "run/window_plugin.h"

namespace pc::machine {

std::unique_ptr<Backend> load_window_backend(const Options& options, std::string& reason) {
  reason.clear();
  return make_window_backend(options);
}

}  // namespace pc::machine
