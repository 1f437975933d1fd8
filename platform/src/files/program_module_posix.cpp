// The running program's folder, from /proc/self/exe, and its modules opened with dlopen.
#include "files/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

namespace pc::machine {

std::string program_folder() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  std::string path(buf.data(), static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void* program_module_entry(const char* file, const char* installed_dir, const char* entry, const std::string& what,
                           std::string& reason) {
  std::vector<std::string> candidates;
  if (const std::string here = program_folder(); !here.empty()) candidates.push_back(here + "/" + file);
  if (installed_dir) candidates.push_back(std::string(installed_dir) + "/" + file);
  reason.clear();
  for (const std::string& path : candidates) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    // Kept open for the rest of the process: the code it gives lives in it.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* why = ::dlerror();
      reason = "cannot load " + what + " " + path + ": " + (why ? why : "unknown error");
      return nullptr;
    }
    void* found = ::dlsym(module, entry);
    if (!found) reason = what + " " + path + " has no entry point";
    return found;
  }
  reason = what + " (" + file + ") is not installed";
  return nullptr;
}

}  // namespace pc::machine
