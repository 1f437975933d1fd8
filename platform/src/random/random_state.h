// The generator's state, one per machine (the seeded 32-bit word behind rand).
#pragma once

#include <cstdint>

namespace pc::machine {

// The current machine's generator state; 1 before any srand, as the library starts.
std::uint32_t& random_state();

}  // namespace pc::machine
