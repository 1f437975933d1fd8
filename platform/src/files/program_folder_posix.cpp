// The running program's folder, from /proc/self/exe.
#include "files/program_folder.h"

#include <unistd.h>

#include <vector>

namespace pc::machine {

std::string program_folder() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  // readlink adds no terminating zero, so the string's length must come from n.
  std::string path(buf.data(), static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  // The cut drops the slash too: /opt/game/run gives /opt/game, so a caller adds its own
  // separator.
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace pc::machine
