// The virtual clock: nanoseconds of the modelled PC's time since start-up.
// delay adds its time; every other service call adds its modelled cost (costs.h).
// When time reaches the deadline that the backend asked for, the backend runs
// (to present a frame, deliver a scripted key, take a snapshot, stop the run).
#pragma once

#include <cstdint>

namespace pc::machine {

// Time units of the clock.
constexpr std::uint64_t kNsPerUs = 1'000;
constexpr std::uint64_t kNsPerMs = 1'000'000;
constexpr std::uint64_t kNsPerSecond = 1'000'000'000;
// The longest run a command line or a key script may name, in ms (about 31 years): a
// larger figure is surely a typo, and this one keeps nanosecond sums far from overflow.
constexpr std::uint64_t kLongestRunMs = 1'000'000'000'000ULL;

std::uint64_t now_ns();
inline double now_ms() { return static_cast<double>(now_ns()) / static_cast<double>(kNsPerMs); }

// Advances the clock; may run the backend's deadline hook (which may throw RunEnded).
void spend_ns(std::uint64_t ns);
inline void spend_us(double us) { spend_ns(static_cast<std::uint64_t>(us * static_cast<double>(kNsPerUs) + 0.5)); }

// Moves the clock forward to t (no-op if t is not later), running the hook as spend_ns does.
void advance_to_ns(std::uint64_t t);

// The next time the backend wants to run; UINT64_MAX for never.
void set_deadline_ns(std::uint64_t t);
std::uint64_t deadline_ns();

// The clock of one machine: its time and the backend's deadline.
struct VirtualClock {
  std::uint64_t now_ns = 0;
  std::uint64_t deadline_ns = UINT64_MAX;
};
// The clock of the current machine.
VirtualClock& virtual_clock();

}  // namespace pc::machine
