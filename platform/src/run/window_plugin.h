// The window backend for a window run. On Linux it is a module loaded at run time
// (vantu6-window.so, window_plugin_posix.cpp), so that a headless run does not load the
// libraries the window needs; on Windows the program holds it (window_plugin_windows.cpp):
// SDL is a static part of the .exe and pulls in only the DLLs every Windows has.
#pragma once

#include <memory>
#include <string>

#include "machine/backend.h"

namespace pc::machine {

// The module's one exported function, extern "C": a new window backend, owned by the
// caller, from the options (Backend* vantu6_make_window_backend(const Options&)).
inline constexpr const char* kWindowPluginEntry = "vantu6_make_window_backend";

// The module's file name, looked for beside the program first (a build tree), then in
// the folder the package installs it to.
inline constexpr const char* kWindowPluginFile = "vantu6-window.so";

// Loads the module and makes its backend; null with the reason (the paths tried and
// the loader's message) when it cannot. On Windows it makes the backend the program holds.
std::unique_ptr<Backend> load_window_backend(const Options& options, std::string& reason);

}  // namespace pc::machine
