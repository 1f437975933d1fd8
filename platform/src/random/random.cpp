// The run-time library's generator: a 32-bit linear congruential state, 15-bit results.
#include "platform/random.h"

#include <cstdint>
#include <ctime>

#include "machine/options.h"
#include "random/random_state.h"

namespace pc {

int rand() {
  std::uint32_t& state = machine::random_state();
  state = state * 22695477u + 1u;
  return static_cast<int>((state >> 16) & 0x7fffu);
}

void srand(unsigned seed) { machine::random_state() = seed; }

int random(int num) {
  // 32-bit signed product, division truncating toward zero.
  const std::int32_t product = static_cast<std::int32_t>(rand()) * static_cast<std::int32_t>(num);
  return static_cast<int>(product / 32768);
}

void randomize() {
  const auto& seed = machine::options().seed;
  if (seed) {
    srand(*seed);
  } else {
    srand(static_cast<unsigned>(std::time(nullptr)) & 0xffffu);
  }
}

}  // namespace pc
