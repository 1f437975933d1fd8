// Virtual time against wall time, and the refresh instants of the graphics mode.
#include "clock/pacer.h"

namespace pc::machine {

std::uint64_t next_refresh_ns(std::uint64_t virt_ns) {
  // Refresh k is at floor(k * 1e12 / 59940) ns; the first one after virt_ns is the
  // least k with k * 1e12 / 59940 >= virt_ns + 1. 128-bit products never overflow.
  using U = unsigned __int128;
  constexpr U kCycle = kNsMilliHzPerCycle;
  const U k = ((static_cast<U>(virt_ns) + 1) * kRefreshMilliHz + kCycle - 1) / kCycle;
  return static_cast<std::uint64_t>(k * kCycle / kRefreshMilliHz);
}

Pacer::Pacer(std::uint64_t max_lag_ns) : max_lag_ns_(max_lag_ns) { anchor(Clock::now(), 0); }

std::int64_t Pacer::wall_ns(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

void Pacer::anchor(Clock::time_point wall, std::uint64_t virt_ns) {
  offset_ns_.store(wall_ns(wall) - static_cast<std::int64_t>(virt_ns), std::memory_order_release);
}

Pacer::Clock::time_point Pacer::wall_for(std::uint64_t virt_ns) const {
  const std::int64_t w = static_cast<std::int64_t>(virt_ns) + offset_ns_.load(std::memory_order_acquire);
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(w)));
}

std::uint64_t Pacer::virt_for(Clock::time_point wall) const {
  const std::int64_t v = wall_ns(wall) - offset_ns_.load(std::memory_order_acquire);
  return v > 0 ? static_cast<std::uint64_t>(v) : 0;
}

std::optional<Pacer::Clock::time_point> Pacer::sync(std::uint64_t virt_ns, Clock::time_point now) {
  const Clock::time_point target = wall_for(virt_ns);
  if (target > now) return target;
  const auto behind_ns = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - target).count());
  if (behind_ns > max_lag_ns_) {
    anchor(now, virt_ns);
    ++reanchors_;
    given_up_ns_ += behind_ns;
  }
  return std::nullopt;
}

}  // namespace pc::machine
