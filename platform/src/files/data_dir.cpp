// The installed data folder, as configured by the build (VANTU_DATA_DIR).
#include "files/data_dir.h"

namespace pc::machine {

std::string built_data_dir() {
#ifdef VANTU_DATA_DIR
  return VANTU_DATA_DIR;
#else
  return {};
#endif
}

}  // namespace pc::machine
