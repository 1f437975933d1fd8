// The game's arithmetic: 16-bit signed integers, and 32-bit float variables whose
// every update is a double sum stored back into the float.
#pragma once

#include <cstdint>

namespace vantu6 {

// The game's int. Storing into it wraps modulo 65536, as the target PC's int does.
using int16 = std::int16_t;

// A result of the game's 16-bit arithmetic, wrapped as the target PC wraps it.
constexpr int16 wrap16(long value) { return static_cast<int16>(static_cast<std::uint16_t>(value)); }

// f = f + d, the sum formed in double and stored back into the 32-bit float.
inline void float_add(float& f, double d) { f = static_cast<float>(static_cast<double>(f) + d); }

// Conversion of a floating-point result to the game's int: truncation toward zero.
inline int16 trunc16(double v) { return wrap16(static_cast<long>(v)); }

}  // namespace vantu6
