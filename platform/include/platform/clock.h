// Pacing: a busy wait of real time on the target PC, virtual time here.
#pragma once

#include <cstdint>

namespace pc {

// Waits delay_ms milliseconds (a 16-bit unsigned count).
void delay(std::uint16_t delay_ms);

}  // namespace pc
