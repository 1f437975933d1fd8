// The run-time library's generator: a 32-bit linear congruential state, 15-bit results.
#include "platform/random.h"

#include <cstdint>
#include <ctime>

#include "run/options.h"

namespace pc {
namespace {
std::uint32_t g_state = 1;
}

int rand() {
  g_state = g_state * 22695477u + 1u;
  return static_cast<int>((g_state >> 16) & 0x7fffu);
}

void srand(unsigned seed) { g_state = seed; }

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
