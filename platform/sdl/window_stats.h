// Measurements of a window session, for the pacing benchmark: when frames were
// shown, how far virtual time strayed from the wall clock, how long keys took to
// reach the type-ahead buffer. Written as one JSON object when the run ends, to
// the file named by VANTU6_WINDOW_STATS (nothing is kept when it is not set).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace pc::machine {

// The tone latencies measured by the sound output as a JSON array of milliseconds.
std::string latency_json(const std::vector<float>& ms);

class WindowStats {
 public:
  using Clock = std::chrono::steady_clock;

  // Reads VANTU6_WINDOW_STATS; without it every note below is a no-op.
  WindowStats();
  bool on() const { return !path_.empty(); }

  void note_present(Clock::time_point wall, std::uint64_t virt_ns);
  void note_sync(Clock::time_point wall, std::uint64_t virt_ns);
  void note_key_latency_ms(std::uint32_t ms);
  // Writes the summary; the extra fields (already JSON, comma-led or empty) go in too.
  void write(const std::string& extra_json) const;

 private:
  std::string path_;
  Clock::time_point start_wall_;
  double first_frame_ms_ = -1;
  Clock::time_point first_sync_wall_{};
  std::uint64_t first_sync_virt_ = 0;
  Clock::time_point last_sync_wall_{};
  std::uint64_t last_sync_virt_ = 0;
  bool synced_ = false;
  Clock::time_point last_present_{};
  std::uint64_t presents_ = 0;
  std::vector<std::uint64_t> interval_hist_;  // by whole ms, the last bin is "or more"
  double interval_sum_ms_ = 0;
  double interval_max_ms_ = 0;
  std::vector<std::uint64_t> key_latency_hist_;
  std::uint64_t keys_ = 0;
};

}  // namespace pc::machine
