// The screenshot key: a fresh file name in the pictures folder, and the picture
// written through the snapshot writer.
#include "screenshot_key.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "files/user_folders.h"
#include "graphics/snapshot.h"

namespace pc::machine {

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
  const std::string folder = pictures_folder(home, config_home());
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
