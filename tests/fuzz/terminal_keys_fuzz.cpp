// Fuzz target: the terminal key reader's escape sequences on any bytes. It must never
// crash or overflow (the digits of ESC [ n ~ come without bound), read no byte past
// the input, and give bytes of the PC's range.
#include <cstddef>
#include <cstdint>

#include "keyboard/terminal_keys.h"

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pc::machine;
  std::size_t at = 0;
  // One key after another, as the reader takes them from a terminal.
  while (at < size) {
    const int first = data[at++];
    const auto next = [&]() -> int { return at < size ? data[at++] : -1; };
    const std::optional<PcKey> key = translate_terminal_key(first, next);
    require(at <= size);
    if (!key) continue;
    require(key->first >= 0 && key->first <= 255);
    require(key->second >= -1 && key->second <= 255);
  }
  return 0;
}
