// The window backend's entry point as a loadable module: the program opens this
// module only when a window is asked for, so a headless run never loads the display,
// sound and input libraries the window needs.
#include <memory>

#include "machine/backend.h"

// Named by kWindowPluginEntry (run/window_plugin.h, the program frame's loader).
extern "C" pc::machine::Backend* vantu6_make_window_backend(const pc::machine::Options& options) {
  return pc::machine::make_window_backend(options).release();
}
