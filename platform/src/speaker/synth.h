// The speaker synthesiser: turns the speaker timeline into audio samples.
//
// The speaker is driven by the 0/1 output of timer channel 2 in square-wave mode,
// AND the gate. The synthesiser follows the timer as the hardware behaves: each
// reprogramming forces the output high and restarts the count, a divisor N gives
// N counts per period (high (N+1)/2, low N/2 when N is odd), gate off is 0.
// Each edge of that waveform is placed at its exact sub-sample time as a
// band-limited step (no aliasing, even for tones far above hearing), then a DC
// blocker removes the standing level and an optional speaker-like band-pass
// (about 120 Hz to 4.3 kHz) gives the small cone's sound.
//
// One synthesiser serves the window's audio callback and the WAV writer, so the
// tests hear what the player hears.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "speaker/timeline.h"

namespace pc::machine {

class SpeakerSynth {
 public:
  // Reads the machine's speaker_timeline().
  explicit SpeakerSynth(int rate_hz = 48000, bool speaker_filter = true);
  // Reads the given timeline (tests, tools).
  SpeakerSynth(SpeakerTimeline& timeline, int rate_hz = 48000, bool speaker_filter = true);

  // Fills out with the next n samples. Sample i of the whole stream carries the
  // speaker's sound at virtual time (i - latency_samples()) / rate: rendering up
  // to sample index s needs only the events before time s / rate, so a real-time
  // reader that stays behind the game's clock hears every event in its place.
  // An event that arrives for a time already rendered sounds at once instead.
  void render(float* out, std::size_t n);

  // The sound device's shortcut: when the speaker is off, no edge is still rising, the
  // filters have settled below hearing (-140 dB) and no event comes within the next n
  // samples, fills out with zeros and moves on without running the filters. False
  // (nothing done) otherwise. The WAV file never takes it: its samples stay exact.
  bool render_silence(float* out, std::size_t n);

  // While set, the virtual time of every event the synthesiser places is added to
  // out (measuring the sound's latency).
  void set_event_log(std::vector<std::uint64_t>* out) { event_log_ = out; }

  // Jumps forward to the sample index for virtual time t_ns (no-op if already
  // past it), skipping what lies between without rendering it. Filters restart.
  void seek_ns(std::uint64_t t_ns);

  // Whether every event of the timeline has been started (none waits for its time).
  bool caught_up() const { return pending_pos_ >= pending_.size() && next_index_ >= timeline_.end_index(); }

  // Index of the next sample render() produces, and its time as the stream's
  // clock counts it (index / rate).
  std::uint64_t position_samples() const { return pos_; }
  std::uint64_t position_ns() const;

  // The band-limited steps are centred: output lags the speaker by this much.
  static constexpr int latency_samples() { return kTaps / 2; }
  int rate_hz() const { return rate_hz_; }

  // When set, consumed events are discarded from the timeline (a window session's
  // reader; it has no effect while the timeline keeps everything).
  void set_discard_consumed(bool discard) { discard_consumed_ = discard; }

  // Tests and tools: output the band-limited speaker level itself (0 silent,
  // 1 output high), without the DC blocker, band-pass or gain.
  void set_raw_level(bool raw) { raw_level_ = raw; }

  // Number of waveform edges placed so far (diagnostics, benchmarks).
  std::uint64_t edges_rendered() const { return edges_; }

  static constexpr int kTaps = 32;   // width of a band-limited step, in samples

 private:
  struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
    double run(double x) {
      double y = b0 * x + z1;
      z1 = b1 * x - a1 * y + z2;
      z2 = b2 * x - a2 * y;
      return y;
    }
  };

  void init_filters();
  bool fetch_next_event();
  // `place`: put the edges into the output (false while seeking past them).
  void begin_event(const SpeakerEvent& e, bool place);
  double next_edge_samples() const;
  void take_edge(bool place);
  void place_edge(double at_samples, int delta);
  void advance_to(double limit_samples, bool place);

  SpeakerTimeline& timeline_;
  int rate_hz_;
  bool speaker_filter_;
  bool discard_consumed_ = false;
  bool raw_level_ = false;

  double samples_per_ns_;
  double samples_per_count_;

  // Events read from the timeline but not yet started.
  std::vector<SpeakerEvent> pending_;
  std::size_t pending_pos_ = 0;
  std::uint64_t next_index_ = 0;   // absolute timeline index after pending_

  // The timer's current programming.
  bool running_ = false;          // gate on and counting
  double seg_start_samples_ = 0;  // when the count restarted
  std::uint32_t divisor_ = 0;
  std::uint32_t high_counts_ = 0;
  std::uint64_t next_edge_count_ = 0;  // counts after the restart of the next edge
  int level_ = 0;                 // speaker output 0/1 after the latest edge
  double horizon_samples_ = 0;    // signal time up to which edges are placed

  // Output stream.
  std::uint64_t pos_ = 0;
  static constexpr std::size_t kRing = 1024;          // power of two > block + kTaps
  static constexpr std::size_t kBlock = 512;
  std::vector<float> residual_;   // the steps' band-limited rise, by output index mod kRing
  std::vector<float> step_;       // level changes once a rise is complete, likewise
  double out_level_ = 0;
  double dc_x1_ = 0, dc_y1_ = 0, dc_r_ = 0.995;
  Biquad highpass_, lowpass_;
  std::uint64_t edges_ = 0;
  std::uint64_t rising_until_ = 0;  // output index after which no placed edge still rises
  std::vector<std::uint64_t>* event_log_ = nullptr;
};

}  // namespace pc::machine
