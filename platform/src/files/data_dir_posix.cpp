// The installed data folder and the system's font folder, as the build configures them
// (VANTU_DATA_DIR, VANTU_SYSTEM_FONT_DIR).
#include "files/data_dir.h"

namespace pc::machine {

std::string built_data_dir() {
#ifdef VANTU_DATA_DIR
  return VANTU_DATA_DIR;
#else
  return {};
#endif
}

std::string built_font_dir() {
#ifdef VANTU_SYSTEM_FONT_DIR
  return VANTU_SYSTEM_FONT_DIR;
#else
  return {};
#endif
}

}  // namespace pc::machine
