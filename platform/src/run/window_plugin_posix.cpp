// Finding and opening the window backend's module.
#include "run/window_plugin.h"

#include "files/program_module.h"

namespace pc::machine {

// Asks for the module's entry by name, then calls it to make the backend, which the returned
// unique_ptr owns.
std::unique_ptr<Backend> load_window_backend(const Options& options, std::string& reason) {
#ifdef VANTU_PLUGIN_DIR
  const char* installed = VANTU_PLUGIN_DIR;
#else
  const char* installed = nullptr;
#endif
  void* entry = program_module_entry(kWindowPluginFile, installed, kWindowPluginEntry, "the window backend", reason);
  if (!entry) {
    if (reason.ends_with("is not installed")) reason += "; use --headless";
    return nullptr;
  }
  using Make = Backend* (*)(const Options&);
  // The entry arrives as a void pointer, so Make must match the exported function's signature
  // exactly.
  return std::unique_ptr<Backend>(reinterpret_cast<Make>(entry)(options));
}

}  // namespace pc::machine
