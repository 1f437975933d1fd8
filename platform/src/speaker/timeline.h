// The speaker timeline: every effective speaker change, stamped with virtual time.
//
// sound() and nosound() append here on the game thread; the synthesiser reads in
// order, possibly on another thread (the window's audio callback). An event is
// either "timer channel 2 reprogrammed with this divisor and the speaker gated on"
// (the control word forces the output high and the count restarts at t_ns) or
// "gate off" (divisor 0): the speaker is silent from t_ns.
//
// Memory: a headless run keeps every event, because the WAV writer renders the
// whole run at the end. A window session turns keep_all off and lets its
// real-time reader discard what it has consumed, so a long session stays bounded.
// Whoever reads the events (the WAV file, a video file, the window's or the page's
// sound) holds a SpeakerTimeline::Reader while it may read; a run whose outputs all say
// so (headless) asks the timeline to store events only while one does, so that a run
// with no reader at all (headless with no WAV file) stores nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace pc::machine {

struct SpeakerEvent {
  std::uint64_t t_ns = 0;       // virtual time of the change
  std::uint16_t divisor = 0;    // timer channel 2 divisor; 0: gate off (silence)
};

// The timer's input clock.
inline constexpr std::uint32_t kTimerClockHz = 1193182;

class SpeakerTimeline {
 public:
  SpeakerTimeline();
  ~SpeakerTimeline();
  SpeakerTimeline(const SpeakerTimeline&) = delete;
  SpeakerTimeline& operator=(const SpeakerTimeline&) = delete;

  // Game thread. Times must not go backwards (an earlier time is taken as the
  // last event's time). Never blocks for longer than a reader's short copy.
  void append(const SpeakerEvent& event);

  // Number of events ever appended (the index one past the newest).
  std::uint64_t end_index() const;
  // Index of the oldest event still held (0 unless events were discarded).
  std::uint64_t begin_index() const;

  // Copies up to max_count events starting at absolute index first into out
  // (replacing its contents). Events already discarded are skipped: the copy then
  // starts at begin_index(). Returns the absolute index of out[0].
  std::uint64_t copy(std::uint64_t first, std::size_t max_count, std::vector<SpeakerEvent>& out) const;

  // Headless (default): keep everything. Window: false, then discard_before frees.
  void set_keep_all(bool keep_all);
  bool keep_all() const;
  // Frees events before absolute index `index` (whole storage chunks only);
  // does nothing while keep_all is on.
  void discard_before(std::uint64_t index);

  // A reader of the events, for as long as it lives (game thread).
  class Reader {
   public:
    explicit Reader(SpeakerTimeline& timeline);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

   private:
    SpeakerTimeline& timeline_;
  };
  // From now on events are stored only while a Reader holds the timeline: every reader
  // of this run's events registers (game thread). Until then, everything is stored.
  void store_only_for_readers();
  // Whether events are stored now: append drops them otherwise.
  bool listening() const { return listening_.load(std::memory_order_relaxed); }

  // Forgets every event: a benchmark that plays for virtual hours keeps
  // its memory bounded so (a new run has a new machine). Not while a reader runs.
  void clear();

 private:
  static constexpr std::size_t kChunkEvents = 16384;
  // Room for kChunkEvents events, filled in order; reserved up front, so a reader's
  // copy never sees it move, and left untouched until written.
  struct Chunk {
    Chunk() { events.reserve(kChunkEvents); }
    std::vector<SpeakerEvent> events;
  };
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Chunk>> chunks_;  // chunks_[0] holds index first_chunk_ * kChunkEvents
  std::uint64_t first_chunk_ = 0;
  std::uint64_t end_ = 0;
  std::uint64_t last_t_ns_ = 0;
  bool keep_all_ = true;
  void update_listening() { listening_.store(!only_for_readers_ || readers_ > 0, std::memory_order_relaxed); }
  int readers_ = 0;
  bool only_for_readers_ = false;
  std::atomic<bool> listening_{true};
};

// The machine's one speaker timeline.
SpeakerTimeline& speaker_timeline();

// The speaker's state as the program last set it (game thread only).
struct SpeakerState {
  bool gate_on = false;
  std::uint16_t divisor = 0;
  unsigned hz = 0;  // the frequency last programmed, 0 while silent
};
SpeakerState& speaker_state();

// The divisor sound(hz) loads for hz > 18: 1193182 / hz, truncated.
inline constexpr std::uint16_t timer_divisor(unsigned hz) {
  return static_cast<std::uint16_t>(kTimerClockHz / hz);
}

}  // namespace pc::machine
