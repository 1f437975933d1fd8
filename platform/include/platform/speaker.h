// The PC speaker, driven through the timer's channel 2.
#pragma once

#include <cstdint>

namespace pc {

// Starts a tone of about frequency_hz that lasts until the next sound or nosound.
// The argument is a 16-bit unsigned value: callers' larger products wrap modulo 65536.
// 18 Hz or less (0 included) leaves the tone in progress unchanged.
void sound(std::uint16_t frequency_hz);
// Silence.
void nosound();

}  // namespace pc
