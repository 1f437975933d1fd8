// The screenshot key: a fresh file name in the pictures folder, and the picture
// written through the snapshot writer.
#include "screenshot_key.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "control/shown.h"
#include "files/host_file.h"
#include "files/user_folders.h"
#include "graphics/snapshot.h"

namespace pc::machine {

std::string free_screenshot_name(const std::string& folder, const std::string& stamp) {
  for (int n = 1;; ++n) {
    const std::string path = folder + "/vantu6-" + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    // Not even a dangling link of that name.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(fs_path(path), error);
    if (status.type() == std::filesystem::file_type::not_found) return path;
  }
}

void save_screenshot() {
  const std::string home = home_folder();
  if (home.empty()) {
    std::fprintf(stderr, "vantu6: screenshot not saved: no home folder\n");
    return;
  }
  std::string problem;
  const std::string folder = pictures_folder(home, config_home(), &problem);
  if (!problem.empty()) std::fprintf(stderr, "vantu6: %s\n", problem.c_str());
  // The folder's name comes from a file of the desktop's: shown escaped, as any name.
  if (!make_folders(folder)) {
    std::error_code ec;
    const bool not_folder = std::filesystem::exists(fs_path(folder), ec) && !std::filesystem::is_directory(fs_path(folder), ec);
    std::fprintf(stderr, "vantu6: screenshot not saved: cannot make the pictures folder %s: %s\n",
                 shown(folder).c_str(), not_folder ? "it is a file, not a folder" : std::strerror(errno));
    return;
  }
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  // Only the window's thread names screenshots.
  const std::tm* local = std::localtime(&now);  // NOLINT(concurrency-mt-unsafe)
  if (local == nullptr || std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local) == 0)
    std::snprintf(stamp, sizeof stamp, "%lld", static_cast<long long>(now));
  const std::string path = free_screenshot_name(folder, stamp);
  std::string error;
  if (write_png(path, error)) {
    std::fprintf(stderr, "vantu6: screenshot saved to %s\n", shown(path).c_str());
  } else {
    std::fprintf(stderr, "vantu6: screenshot not saved: %s\n", error.c_str());
  }
}

}  // namespace pc::machine
