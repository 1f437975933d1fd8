// Finding and opening the window backend's module.
#include "run/window_plugin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

#include "files/program_folder.h"

namespace pc::machine {

std::unique_ptr<Backend> load_window_backend(const Options& options, std::string& reason) {
  std::vector<std::string> candidates;
  if (const std::string here = program_folder(); !here.empty()) candidates.push_back(here + "/" + kWindowPluginFile);
#ifdef VANTU_PLUGIN_DIR
  candidates.push_back(std::string(VANTU_PLUGIN_DIR) + "/" + kWindowPluginFile);
#endif
  reason.clear();
  for (const std::string& path : candidates) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    // Kept open for the rest of the process: the backend's code lives in it.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* why = ::dlerror();
      reason = "cannot load the window backend " + path + ": " + (why ? why : "unknown error");
      return nullptr;
    }
    using Make = Backend* (*)(const Options&);
    auto make = reinterpret_cast<Make>(::dlsym(module, kWindowPluginEntry));
    if (!make) {
      reason = "the window backend " + path + " has no entry point";
      return nullptr;
    }
    return std::unique_ptr<Backend>(make(options));
  }
  reason = "the window backend (" + std::string(kWindowPluginFile) + ") is not installed; use --headless";
  return nullptr;
}

}  // namespace pc::machine
