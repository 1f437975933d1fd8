// When a key press reached the display server, for measuring how long a key takes
// from the keyboard to the type-ahead buffer (the pacing benchmark).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace pc::machine {

// Asks SDL to pass on the display server's own events (only while measuring).
void watch_key_arrivals();
// The server's time stamp of a key press, in milliseconds of the monotonic clock, when
// the event is the raw press that a key-down event will follow.
std::optional<std::uint32_t> key_arrival_ms(const SDL_Event& event);
// The monotonic clock now, in the same milliseconds.
std::uint32_t monotonic_ms();

}  // namespace pc::machine
