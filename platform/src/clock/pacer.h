// Keeps the modelled PC's virtual time in step with the wall clock: where the game
// is ahead it sleeps, where the host fell far behind it re-anchors instead of
// racing to catch up (no burst) or staying behind for good (no drift).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace pc::machine {

// The graphics mode's refresh: 59.94 Hz, i.e. 1000 / 59.94 ms a frame.
constexpr std::uint64_t kRefreshMilliHz = 59940;
// Nanoseconds times millihertz in one second times one hertz: a period in ns is this
// over the rate in mHz.
constexpr std::uint64_t kNsMilliHzPerCycle = 1'000'000'000'000ULL;
// One refresh period, 16.68335 ms, truncated to whole nanoseconds.
constexpr std::uint64_t kRefreshPeriodNs = kNsMilliHzPerCycle / kRefreshMilliHz;

// The first refresh instant strictly after virt_ns.
std::uint64_t next_refresh_ns(std::uint64_t virt_ns);

class Pacer {
 public:
  using Clock = std::chrono::steady_clock;

  // max_lag_ns: how far behind the wall clock virtual time may fall before the
  // pacer gives the lag up (a few frames: the host stalled, or the window was dragged).
  explicit Pacer(std::uint64_t max_lag_ns = 5 * kRefreshPeriodNs);

  // Virtual time virt_ns happens at wall time wall from now on.
  void anchor(Clock::time_point wall, std::uint64_t virt_ns);

  Clock::time_point wall_for(std::uint64_t virt_ns) const;
  // Virtual time that belongs to a wall time; 0 before the anchor's origin.
  // Safe to call from another thread (the audio callback).
  std::uint64_t virt_for(Clock::time_point wall) const;

  // A sync point at virtual time virt_ns, wall time now: the wall time to sleep
  // until when virtual time is ahead; nothing when it is behind (run on to catch up),
  // after re-anchoring when it is more than max_lag behind.
  std::optional<Clock::time_point> sync(std::uint64_t virt_ns, Clock::time_point now);

  int reanchor_count() const { return reanchors_; }
  // Total virtual time given up by re-anchoring, ns.
  std::uint64_t given_up_ns() const { return given_up_ns_; }

 private:
  static std::int64_t wall_ns(Clock::time_point t);
  std::uint64_t max_lag_ns_;
  // wall ns (steady clock) minus virtual ns: one number, so the audio thread
  // never sees half an anchor.
  std::atomic<std::int64_t> offset_ns_{0};
  int reanchors_ = 0;
  std::uint64_t given_up_ns_ = 0;
};

}  // namespace pc::machine
