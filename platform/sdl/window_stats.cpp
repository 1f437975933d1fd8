// Collecting and writing the window session's pacing figures.
#include "window_stats.h"

#include <cstdio>
#include <cstdlib>

#include "clock/vclock.h"

namespace pc::machine {
namespace {
// Gathers timings while a session runs and prints them as one JSON object. The constructor takes
// the output path from the environment, and an empty path turns every note and the final write
// into a no-op. The notes keep only running sums, maxima, end points and histograms, so memory
// does not grow with the session; write() derives the mean and the elapsed times from them.
constexpr std::size_t kBins = 64;

double ms_between(WindowStats::Clock::time_point a, WindowStats::Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Empty bins are left out. With 64 bins, counts of 3 in bin 16 and 1 in the last give
// {"16":3,"63+":1}.
std::string hist_json(const std::vector<std::uint64_t>& h) {
  std::string s = "{";
  bool first = true;
  for (std::size_t i = 0; i < h.size(); ++i) {
    if (h[i] == 0) continue;
    if (!first) s += ",";
    first = false;
    s += "\"" + std::to_string(i) + (i + 1 == h.size() ? "+" : "") + "\":" + std::to_string(h[i]);
  }
  return s + "}";
}
}  // namespace

WindowStats::WindowStats() : start_wall_(Clock::now()) {
  const char* p = std::getenv("VANTU6_WINDOW_STATS");
  if (p != nullptr) path_ = p;
  // The bins exist only when measuring is on, so the notes must test on() before they index them.
  if (on()) {
    interval_hist_.assign(kBins, 0);
    key_latency_hist_.assign(kBins, 0);
  }
}

void WindowStats::note_present(Clock::time_point wall, std::uint64_t) {
  if (!on()) return;
  // The first present has no predecessor and gives the start-up time instead of an interval.
  if (presents_ == 0) {
    first_frame_ms_ = ms_between(start_wall_, wall);
  } else {
    const double d = ms_between(last_present_, wall);
    interval_sum_ms_ += d;
    if (d > interval_max_ms_) interval_max_ms_ = d;
    // Fractions are cut off: 16.7 ms counts in bin 16, and 63 ms or more in bin 63.
    const auto bin = static_cast<std::size_t>(d);
    ++interval_hist_[bin < kBins ? bin : kBins - 1];
  }
  last_present_ = wall;
  ++presents_;
}

void WindowStats::note_sync(Clock::time_point wall, std::uint64_t virt_ns) {
  if (!on()) return;
  // The first sync fixes the origin for both clocks, so time before it is in neither total.
  if (!synced_) {
    first_sync_wall_ = wall;
    first_sync_virt_ = virt_ns;
    synced_ = true;
  }
  last_sync_wall_ = wall;
  last_sync_virt_ = virt_ns;
}

void WindowStats::note_key_latency_ms(std::uint32_t ms) {
  if (!on()) return;
  ++key_latency_hist_[ms < kBins ? ms : kBins - 1];
  ++keys_;
}

void WindowStats::write(const std::string& extra_json) const {
  if (!on()) return;
  std::FILE* f = std::fopen(path_.c_str(), "w");
  if (f == nullptr) return;
  // Both spans run between the same two syncs, which makes them comparable.
  const double wall_ms = synced_ ? ms_between(first_sync_wall_, last_sync_wall_) : 0;
  const double virt_ms =
      synced_ ? static_cast<double>(last_sync_virt_ - first_sync_virt_) / static_cast<double>(kNsPerMs) : 0;
  // N presents have N - 1 intervals between them, hence the mean's divisor. The extra fields
  // follow the last histogram with no separator, so they must bring their own comma.
  std::fprintf(f,
               "{\"first_frame_ms\":%.3f,\"presents\":%llu,\"present_interval_mean_ms\":%.3f,"
               "\"present_interval_max_ms\":%.3f,\"present_interval_hist_ms\":%s,"
               "\"wall_ms\":%.3f,\"virtual_ms\":%.3f,\"keys\":%llu,\"key_latency_hist_ms\":%s%s}\n",
               first_frame_ms_, static_cast<unsigned long long>(presents_),
               presents_ > 1 ? interval_sum_ms_ / static_cast<double>(presents_ - 1) : 0.0, interval_max_ms_,
               hist_json(interval_hist_).c_str(), wall_ms, virt_ms, static_cast<unsigned long long>(keys_),
               hist_json(key_latency_hist_).c_str(), extra_json.c_str());
  std::fclose(f);
}

// Two decimals each: 1.5 and 20 give [1.50,20.00], and an empty list gives [].
std::string latency_json(const std::vector<float>& ms) {
  std::string out = "[";
  char buf[32];
  for (std::size_t i = 0; i < ms.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s%.2f", i ? "," : "", static_cast<double>(ms[i]));
    out += buf;
  }
  return out + "]";
}

}  // namespace pc::machine
