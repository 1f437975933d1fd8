// The installed data folder, as configured by the build (VANTU_DATA_DIR).
#include "files/data_dir.h"

#include <utility>

namespace pc::machine {

namespace {

std::string& folder() {
#ifdef VANTU_DATA_DIR
  static std::string dir = VANTU_DATA_DIR;
#else
  static std::string dir;
#endif
  return dir;
}

}  // namespace

const std::string& data_dir() { return folder(); }

void set_data_dir(std::string dir) { folder() = std::move(dir); }

}  // namespace pc::machine
