// The user's folders on Linux: home, the XDG config and state homes, the pictures folder of
// user-dirs.dirs, and making a folder with its parents.
#include "files/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "control/shown.h"
#include "files/whole_file.h"

namespace pc::machine {
namespace {

// The variable's value when it is an absolute path, else home + fallback.
std::string xdg_home(const char* variable, const char* fallback) {
  if (const char* v = std::getenv(variable); v != nullptr && v[0] == '/') return v;
  const std::string home = home_folder();
  return home.empty() ? "" : home + fallback;
}

constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;  // the desktop writes a dozen lines

// The value of XDG_PICTURES_DIR="..." in a user-dirs.dirs file, or empty. Read only
// from a regular file of a sane size: a FIFO or a device there must not freeze the game.
std::string pictures_entry(const std::string& file, const std::string& home, std::string* problem) {
  WholeFileRules rules;
  rules.max_bytes = kMaxUserDirsBytes;
  std::string text, why;
  if (read_optional_file(file, rules, text, why) != OptionalFile::read) {
    if (problem != nullptr && !why.empty()) *problem = "the desktop's " + shown(file) + " is not used: " + why;
    return "";
  }
  std::istringstream in(text);
  const std::string key = "XDG_PICTURES_DIR=";
  for (std::string line; std::getline(in, line);) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    if (value.size() < 2 || value.front() != '"') continue;
    const std::size_t close = value.find('"', 1);
    if (close == std::string::npos) continue;
    value = value.substr(1, close - 1);
    // The file allows only these two forms.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) return home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return "";
}

}  // namespace

std::string home_folder() {
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/') return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return "";
}

std::string config_home() { return xdg_home("XDG_CONFIG_HOME", "/.config"); }

std::string state_home() { return xdg_home("XDG_STATE_HOME", "/.local/state"); }

std::string pictures_folder(const std::string& home, const std::string& config_home, std::string* problem) {
  const std::string config = config_home.empty() || config_home[0] != '/' ? home + "/.config" : config_home;
  std::string folder = pictures_entry(config + "/user-dirs.dirs", home, problem);
  if (folder.empty()) folder = home + "/Pictures";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool make_folders(const std::string& folder) {
  for (std::size_t slash = 1; slash <= folder.size(); ++slash) {
    if (slash != folder.size() && folder[slash] != '/') continue;
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace pc::machine
