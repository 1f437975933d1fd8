// The speaker synthesiser: the timer's edges as band-limited steps, then the DC
// blocker and the speaker band-pass.
#include "speaker/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "clock/vclock.h"
#include "speaker/step_table.h"

namespace pc::machine {
namespace {

constexpr int kTaps = SpeakerSynth::kTaps;
constexpr int kPhases = kStepPhases;
static_assert(kTaps == kStepTaps);
constexpr double kGain = 0.45;         // keeps the loudest pulse trains well inside [-1, 1]
constexpr double kDcCornerHz = 15.0;
constexpr double kSpeakerLowHz = 120.0;
constexpr double kSpeakerHighHz = 4300.0;
constexpr std::size_t kFetch = 4096;
constexpr double kNever = std::numeric_limits<double>::infinity();

// Second-order Butterworth sections (the audio cookbook's forms).
template <typename B>
void set_biquad(B& q, bool highpass, double f_hz, double rate_hz) {
  const double w = 2.0 * std::numbers::pi * f_hz / rate_hz;
  const double alpha = std::sin(w) / (2.0 * std::numbers::sqrt2 / 2.0);
  const double c = std::cos(w);
  const double a0 = 1.0 + alpha;
  if (highpass) {
    q.b0 = (1.0 + c) / 2.0 / a0;
    q.b1 = -(1.0 + c) / a0;
  } else {
    q.b0 = (1.0 - c) / 2.0 / a0;
    q.b1 = (1.0 - c) / a0;
  }
  q.b2 = q.b0;
  q.a1 = -2.0 * c / a0;
  q.a2 = (1.0 - alpha) / a0;
  q.z1 = q.z2 = 0.0;
}

}  // namespace

#ifndef VANTU_STEP_TABLE_GENERATED
const StepRows& step_rows() {
  static const StepRows rows = [] {
    StepRows r{};
    work_out_step_rows(r);
    return r;
  }();
  return rows;
}
#endif

SpeakerSynth::SpeakerSynth(int rate_hz, bool speaker_filter)
    : SpeakerSynth(speaker_timeline(), rate_hz, speaker_filter) {}

SpeakerSynth::SpeakerSynth(SpeakerTimeline& timeline, int rate_hz, bool speaker_filter)
    : timeline_(timeline),
      rate_hz_(rate_hz > 0 ? rate_hz : 48000),
      speaker_filter_(speaker_filter),
      residual_(kRing, 0.0f),
      step_(kRing, 0.0f) {
  samples_per_ns_ = rate_hz_ / static_cast<double>(kNsPerSecond);
  samples_per_count_ = static_cast<double>(rate_hz_) / kTimerClockHz;
  step_rows();
  init_filters();
}

void SpeakerSynth::init_filters() {
  dc_r_ = std::exp(-2.0 * std::numbers::pi * kDcCornerHz / rate_hz_);
  dc_x1_ = out_level_;
  dc_y1_ = 0.0;
  set_biquad(highpass_, true, kSpeakerLowHz, rate_hz_);
  set_biquad(lowpass_, false, std::min(kSpeakerHighHz, 0.45 * rate_hz_), rate_hz_);
}

std::uint64_t SpeakerSynth::position_ns() const {
  return static_cast<std::uint64_t>(static_cast<double>(pos_) * static_cast<double>(kNsPerSecond) / rate_hz_);
}

bool SpeakerSynth::fetch_next_event() {
  const std::uint64_t first = timeline_.copy(next_index_, kFetch, pending_);
  pending_pos_ = 0;
  next_index_ = first + pending_.size();
  if (discard_consumed_ && !pending_.empty())
    timeline_.discard_before(first);
  return !pending_.empty();
}

double SpeakerSynth::next_edge_samples() const {
  if (!running_) return kNever;
  return seg_start_samples_ + static_cast<double>(next_edge_count_) * samples_per_count_;
}

// The state change of one event, at its time (or at the horizon, if it comes late).
void SpeakerSynth::begin_event(const SpeakerEvent& e, bool place) {
  const double at = std::max(static_cast<double>(e.t_ns) * samples_per_ns_, horizon_samples_);
  if (event_log_ && place) event_log_->push_back(e.t_ns);
  if (e.divisor == 0) {
    if (level_ == 1 && place) place_edge(at, -1);
    level_ = 0;
    running_ = false;
    return;
  }
  // The control word forces the output high; the count starts with the divisor.
  if (level_ == 0 && place) place_edge(at, +1);
  level_ = 1;
  running_ = true;
  seg_start_samples_ = at;
  divisor_ = e.divisor;
  high_counts_ = (divisor_ + 1) / 2;
  next_edge_count_ = high_counts_;
}

// The timer's next half-period boundary.
void SpeakerSynth::take_edge(bool place) {
  const double at = next_edge_samples();
  if (level_ == 1) {
    if (place) place_edge(at, -1);
    level_ = 0;
    next_edge_count_ += divisor_ - high_counts_;
  } else {
    if (place) place_edge(at, +1);
    level_ = 1;
    next_edge_count_ += high_counts_;
  }
}

// Adds a band-limited step of height delta centred at at_samples (signal time):
// it rises over output samples floor(at) + 1 ... floor(at) + kTaps, which lag the
// signal by latency_samples(), and the level holds from then on.
void SpeakerSynth::place_edge(double at_samples, int delta) {
  const auto q = static_cast<std::uint64_t>(std::llround(at_samples * kPhases));
  const std::uint64_t base = q / kPhases + 1;
  const auto& row = step_rows()[q % kPhases];
  const float d = static_cast<float>(delta);
  for (int k = 0; k < kTaps; ++k) residual_[(base + k) & (kRing - 1)] += d * row[k];
  step_[(base + kTaps) & (kRing - 1)] += d;
  rising_until_ = std::max(rising_until_, base + kTaps + 1);
  ++edges_;
}

// Runs the timer and the events up to signal time limit_samples.
void SpeakerSynth::advance_to(double limit_samples, bool place) {
  // Ask the timeline for more at most once per call once it has run dry: the
  // game thread shares its lock, and a steady tone has thousands of edges a second.
  bool dry = false;
  for (;;) {
    const double edge = next_edge_samples();
    double event = kNever;
    bool have_event = pending_pos_ < pending_.size();
    if (!have_event && !dry) {
      have_event = fetch_next_event();
      dry = !have_event;
    }
    if (have_event) {
      event = std::max(static_cast<double>(pending_[pending_pos_].t_ns) * samples_per_ns_,
                       horizon_samples_);
    }
    if (event >= limit_samples && edge >= limit_samples) break;
    if (event <= edge) {
      begin_event(pending_[pending_pos_++], place);
    } else if (place) {
      take_edge(true);
    } else {
      // Skipping: jump the count straight to the period that holds the limit
      // (or the next event, whichever comes first).
      const double to = std::min(limit_samples, event);
      const double counts = (to - seg_start_samples_) / samples_per_count_;
      const auto periods = static_cast<std::uint64_t>(std::max(0.0, counts) / divisor_);
      const std::uint64_t base = periods * divisor_;
      if (base + high_counts_ > next_edge_count_) {
        next_edge_count_ = base + high_counts_;
        level_ = 1;
      }
      if (next_edge_samples() < to) take_edge(false);
    }
  }
  horizon_samples_ = std::max(horizon_samples_, limit_samples);
}

void SpeakerSynth::render(float* out, std::size_t n) {
  while (n > 0) {
    const std::size_t block = std::min(n, kBlock);
    advance_to(static_cast<double>(pos_ + block), true);
    for (std::size_t i = 0; i < block; ++i) {
      const std::size_t slot = (pos_ + i) & (kRing - 1);
      out_level_ += step_[slot];
      step_[slot] = 0.0f;
      const double x = out_level_ + residual_[slot];
      residual_[slot] = 0.0f;
      if (raw_level_) {
        out[i] = static_cast<float>(x);
        continue;
      }
      // DC blocker: the speaker's standing level (gate on, output high) is not sound.
      double y = x - dc_x1_ + dc_r_ * dc_y1_;
      dc_x1_ = x;
      dc_y1_ = y;
      if (speaker_filter_) y = lowpass_.run(highpass_.run(y));
      out[i] = static_cast<float>(kGain * y);
    }
    pos_ += block;
    out += block;
    n -= block;
  }
}

bool SpeakerSynth::render_silence(float* out, std::size_t n) {
  if (running_ || level_ != 0 || pos_ < rising_until_ || out_level_ != dc_x1_) return false;
  constexpr double kSettled = 1e-7;
  for (double v : {dc_y1_, highpass_.z1, highpass_.z2, lowpass_.z1, lowpass_.z2})
    if (std::abs(v) > kSettled) return false;
  const double limit = static_cast<double>(pos_ + n);
  if (pending_pos_ >= pending_.size()) fetch_next_event();
  if (pending_pos_ < pending_.size() &&
      std::max(static_cast<double>(pending_[pending_pos_].t_ns) * samples_per_ns_, horizon_samples_) < limit)
    return false;
  std::fill(out, out + n, 0.0f);
  pos_ += n;
  horizon_samples_ = std::max(horizon_samples_, limit);
  return true;
}

void SpeakerSynth::seek_ns(std::uint64_t t_ns) {
  const auto target = static_cast<std::uint64_t>(static_cast<double>(t_ns) * samples_per_ns_);
  if (target <= pos_) return;
  advance_to(static_cast<double>(target), false);
  std::fill(residual_.begin(), residual_.end(), 0.0f);
  std::fill(step_.begin(), step_.end(), 0.0f);
  out_level_ = level_;
  pos_ = target;
  rising_until_ = 0;
  init_filters();
}

}  // namespace pc::machine
