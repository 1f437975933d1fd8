// The headless backend: virtual time only, keys from the key script, snapshots, the
// WAV file and the video as outputs. It never sleeps; every run ends by itself.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "clock/vclock.h"
#include "control/run_control.h"
#include "control/shown.h"
#include "graphics/snapshot.h"
#include "keyboard/key_queue.h"
#include "machine/backend.h"
#include "machine/options.h"
#include "script/script_player.h"
#include "speaker/timeline.h"
#include "speaker/wav.h"
#include "video/video_feed.h"
#include "video/video_kind.h"

namespace pc::machine {
namespace {

// How often, in virtual time, the run looks for a stop signal even when nothing is due.
constexpr std::uint64_t kStopCheckNs = 10 * kNsPerMs;
// Without --max-ms, a run whose script can give no more keys by the clock (it is used
// up, or its next line waits for a getch that never comes) stops after this much more
// virtual time: the stage's frame loop, for one, would otherwise poll for ever.
constexpr std::uint64_t kIdleLimitNs = 600'000 * kNsPerMs;

std::string ms_text(std::uint64_t ns) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%" PRIu64 ".%03" PRIu64, ns / kNsPerMs, (ns / kNsPerUs) % 1000);
  return buf;
}

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(const Options& options)
      : player_(loaded_key_script()), wav_(options.wav), video_path_(options.video),
        video_lossless_(options.video_lossless), video_scale_(options.video_scale) {
    // The speaker's changes are stored only for the outputs that read them, each
    // registered as a reader (a run with none stores nothing): the WAV file, rendered at
    // the end, needs all of them kept; the video (registered when it opens) reads them
    // as the run goes, and lets go of what it has heard when it reads alone.
    speaker_timeline().store_only_for_readers();
    speaker_timeline().set_keep_all(!wav_.empty());
    if (!wav_.empty()) wav_reader_.emplace(speaker_timeline());
    for (const SnapRequest& s : options.snaps) {
      if (s.at_end) {
        end_snaps_.push_back(s.file);
      } else {
        timed_snaps_.push_back(s);
      }
    }
    std::stable_sort(timed_snaps_.begin(), timed_snaps_.end(),
                     [](const SnapRequest& a, const SnapRequest& b) { return a.time_ns < b.time_ns; });
    if (options.max_ms) {
      max_ns_ = *options.max_ms * kNsPerMs;
      max_ms_ = *options.max_ms;
      idle_limit_ = false;
    }
    note_idle(now_ns());
    schedule();
  }

  bool open_outputs(std::string& error) override {
    if (video_path_.empty()) return true;
    VideoKind kind{};
    if (!video_kind_for(video_path_, video_lossless_, kind, error)) return false;
    if (!video_.open(video_path_, kind, video_scale_, error)) return false;
    video_on_ = true;
    schedule();
    return true;
  }

  bool open_screen(std::string&) override { return true; }
  void close_screen() override {}

  void on_deadline() override {
    check_stop();
    run_due();
  }

  bool wait_for_key() override {
    while (!key_waiting()) {
      check_stop();
      if (player_.fire_wait(now_ns(), take_snapshot)) {
        note_idle(now_ns());
        schedule();
        continue;
      }
      if (player_.next_due_ns() == UINT64_MAX) {
        std::fprintf(stderr, "input ended while waiting for a key at %" PRIu64 " ms\n", now_ns() / kNsPerMs);
        throw RunEnded{0};
      }
      // Jump to the next thing due; the deadline hook delivers the key when it is its time.
      const std::uint64_t d = deadline_ns();
      if (d <= now_ns()) {
        run_due();
      } else {
        advance_to_ns(d);
      }
    }
    return true;
  }

  void finish() override {
    set_deadline_ns(UINT64_MAX);
    // A snapshot whose moment never came is worth a word: the file will not be there.
    for (std::size_t n = next_snap_; n < timed_snaps_.size(); ++n) {
      std::fprintf(stderr, "vantu6: the run ended at %s ms, before the snapshot %s at %s ms\n",
                   ms_text(now_ns()).c_str(), shown(timed_snaps_[n].file).c_str(),
                   ms_text(timed_snaps_[n].time_ns).c_str());
    }
    player_.for_each_unfired_snap([](const std::string& file, int line_no) {
      std::fprintf(stderr, "vantu6: the run ended before line %d of the key script, so %s was not taken\n", line_no,
                   shown(file).c_str());
    });
    for (const std::string& file : end_snaps_) take_snapshot(file);
    if (!wav_.empty()) {
      std::string error;
      if (!write_wav(wav_, now_ns(), error)) {
        std::fprintf(stderr, "vantu6: %s\n", error.c_str());
        note_output_failure();
      }
    }
    if (video_on_) {
      video_on_ = false;
      std::string error;
      if (!video_.finish(now_ns(), error)) {
        std::fprintf(stderr, "vantu6: %s\n", error.c_str());
        note_output_failure();
      }
    }
  }

 private:
  static void check_stop() {
    if (const int status = stop_requested()) throw RunEnded{status};
  }

  // Everything due at the present time: scripted keys, snapshots, the limits.
  void run_due() {
    const std::uint64_t now = now_ns();
    player_.fire_due(now, take_snapshot);
    note_idle(now);
    while (next_snap_ < timed_snaps_.size() && timed_snaps_[next_snap_].time_ns <= now) {
      take_snapshot(timed_snaps_[next_snap_].file);
      ++next_snap_;
    }
    // The refreshes up to now, each showing the picture as it stands.
    if (video_on_) video_.at(now);
    if (now >= max_ns_) {
      std::fprintf(stderr, "vantu6: --max-ms %" PRIu64 " reached; the run stops at %s ms\n", max_ms_,
                   ms_text(now).c_str());
      throw RunEnded{3};
    }
    if (idle_limit_ && idle_ && now >= idle_since_ns_ + kIdleLimitNs) {
      std::fprintf(stderr,
                   "vantu6: the key script can give no more keys and the game has not waited for one "
                   "in %" PRIu64 " s; the run stops at %s ms (give --max-ms to run longer)\n",
                   static_cast<std::uint64_t>(kIdleLimitNs / kNsPerSecond), ms_text(now).c_str());
      throw RunEnded{3};
    }
    schedule();
  }

  void note_idle(std::uint64_t now) {
    const bool idle = player_.next_due_ns() == UINT64_MAX;
    if (idle && !idle_) idle_since_ns_ = now;
    idle_ = idle;
  }

  void schedule() {
    std::uint64_t next = std::min(player_.next_due_ns(), max_ns_);
    if (next_snap_ < timed_snaps_.size()) next = std::min(next, timed_snaps_[next_snap_].time_ns);
    if (video_on_) next = std::min(next, video_.next_frame_ns());
    if (idle_limit_ && idle_) next = std::min(next, idle_since_ns_ + kIdleLimitNs);
    next = std::min(next, now_ns() + kStopCheckNs);
    set_deadline_ns(next);
  }

  ScriptPlayer player_;
  std::string wav_;
  std::optional<SpeakerTimeline::Reader> wav_reader_;  // the WAV file, written at the end
  std::string video_path_;
  bool video_lossless_ = false;
  int video_scale_ = 2;
  VideoFeed video_;
  bool video_on_ = false;
  std::vector<SnapRequest> timed_snaps_;
  std::size_t next_snap_ = 0;
  std::vector<std::string> end_snaps_;
  std::uint64_t max_ns_ = UINT64_MAX;
  std::uint64_t max_ms_ = 0;
  bool idle_limit_ = true;
  bool idle_ = false;
  std::uint64_t idle_since_ns_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const Options& options) {
  return std::make_unique<HeadlessBackend>(options);
}

}  // namespace pc::machine
