// The screenshot key: where the desktop keeps pictures, a fresh file name there, and
// the picture written through the snapshot writer.
#include "screenshot_key.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "run/snapshot.h"

namespace pc::machine {

namespace {

std::string home_folder() {
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/') return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return "";
}

// The value of XDG_PICTURES_DIR="..." in a user-dirs.dirs file, or empty.
std::string pictures_entry(const std::string& file, const std::string& home) {
  std::ifstream in(file);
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

// Makes folder and any missing parents; true when it exists as a folder afterwards.
bool make_folders(const std::string& folder) {
  for (std::size_t slash = 1; slash <= folder.size(); ++slash) {
    if (slash != folder.size() && folder[slash] != '/') continue;
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string pictures_folder(const std::string& home, const std::string& config_home) {
  const std::string config = config_home.empty() || config_home[0] != '/' ? home + "/.config" : config_home;
  std::string folder = pictures_entry(config + "/user-dirs.dirs", home);
  if (folder.empty()) folder = home + "/Pictures";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string free_screenshot_name(const std::string& folder, const std::string& stamp) {
  for (int n = 1;; ++n) {
    const std::string path = folder + "/vantu6-" + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT) return path;
  }
}

void save_screenshot() {
  const std::string home = home_folder();
  if (home.empty()) {
    std::fprintf(stderr, "vantu6: screenshot not saved: no home folder\n");
    return;
  }
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  const std::string folder = pictures_folder(home, config_home != nullptr ? config_home : "");
  if (!make_folders(folder)) {
    std::fprintf(stderr, "vantu6: screenshot not saved: cannot make %s: %s\n", folder.c_str(), std::strerror(errno));
    return;
  }
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string path = free_screenshot_name(folder, stamp);
  std::string error;
  if (write_png(path, error)) {
    std::fprintf(stderr, "vantu6: screenshot saved to %s\n", path.c_str());
  } else {
    std::fprintf(stderr, "vantu6: screenshot not saved: %s\n", error.c_str());
  }
}

}  // namespace pc::machine
