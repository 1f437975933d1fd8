// The speaker through the window's sound device: an audio callback that renders
// the speaker timeline with the shared synthesiser, a few milliseconds behind the
// game's virtual time so every tone change is known before it is heard, following the
// wall clock continuously.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pc::machine {

class Pacer;
class SpeakerSynth;

class AudioOut {
 public:
  static constexpr int kRateHz = 48000;
  static constexpr int kBufferSamples = 240;  // 5 ms a callback
  // How far behind the game's virtual time the end of each buffer is rendered: the
  // game thread, woken at a refresh, needs a moment to reach the events of that
  // moment, and an event that comes later than its time sounds late, not lost.
  static constexpr std::int64_t kBehindNs = 4'000'000;
  // Beyond this the stream jumps to virtual time (the host stalled, or virtual time
  // was set back); below it the stream follows by rendering a few samples more or
  // fewer into each buffer, so the device's own clock never drifts it away.
  static constexpr std::int64_t kResyncNs = 20'000'000;
  // At most one sample more or fewer a buffer (0.4 %, no audible change of pitch): a
  // sound server's clock keeps far closer to the wall clock than that; a device paced by
  // sleeps (the disk driver, a few per cent slow) still meets the jump above.
  static constexpr int kMaxStretchSamples = 1;

  explicit AudioOut(const Pacer& pacer);
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;
  ~AudioOut();

  // Starts the audio subsystem and the device. False with a warning when there is
  // no device (the run then goes on silent).
  bool open(std::string& warning);
  void close();
  bool is_open() const { return device_ != 0; }

  // A silence of a moment lets the device rest, so that its thread no longer wakes for
  // every 5 ms buffer of nothing (the waiting menu, a still moment of a stage, the text
  // screen): it is paused and its thread held asleep. The game's thread calls these.
  // rest_if_quiet rests it when it has played `ns` of settled silence in a row and every
  // tone of the timeline is behind it; wake_for_tones resumes it at once when the game has
  // added to the timeline since, well before the tone is due (the stream renders a few
  // milliseconds behind the game), the stream starting again where virtual time is.
  void rest_if_quiet(std::int64_t ns);
  void wake_for_tones();
  bool resting() const { return resting_; }
  // Paused, the device plays nothing and the timeline waits where it is (its thread held
  // asleep as in a rest); unpaused, it goes on unless it rests.
  void pause(bool on);
  // The player's volume, 0..100 (--volume), and a mute on top of it (the window
  // inactive): both scale only what goes to the device, never the WAV of a headless run.
  void set_volume(int percent) { volume_gain_.store(volume_gain(percent), std::memory_order_relaxed); }
  void set_muted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
  // The amplitude factor of a volume: its square, so that equal steps sound about
  // equally large (60 is -9 dB, 30 is -21 dB, 10 is -40 dB).
  static float volume_gain(int percent);

  // Diagnostics: callbacks run, buffers of silence while the stream waited for
  // virtual time, and jumps forward when it had fallen behind.
  std::uint64_t callbacks() const { return callbacks_.load(); }
  std::uint64_t waits() const { return waits_.load(); }
  std::uint64_t resyncs() const { return resyncs_.load(); }
  // Buffers given silence without running the synthesiser (speaker off, settled).
  std::uint64_t silent_buffers() const { return silent_.load(); }
  // Times the device rested in a silence.
  std::uint64_t rests() const { return rests_; }

  // Measuring (the pacing benchmark): from each tone change's moment on the wall clock
  // (virtual time mapped by the pacer) to the end of the callback that rendered it,
  // when its samples leave the program for the device. Read after close().
  void measure_latency(bool on) { measuring_ = on; }
  const std::vector<float>& latencies_ms() const { return latencies_ms_; }

 private:
  bool open_device(std::string& warning);
  // SDL's pause alone still wakes the device's thread for every buffer, to play silence:
  // holding the device's lock as well keeps the thread asleep until it is let go.
  void hold_device(bool on);
  static void callback(void* self, Uint8* stream, int len);
  void fill(float* out, int n);

  const Pacer& pacer_;
  std::unique_ptr<SpeakerSynth> synth_;
  SDL_AudioDeviceID device_ = 0;
  bool audio_started_ = false;
  std::atomic<float> volume_gain_{1.0f};
  std::atomic<bool> muted_{false};
  std::atomic<std::uint64_t> callbacks_{0};
  std::atomic<std::uint64_t> waits_{0};
  std::atomic<std::uint64_t> resyncs_{0};
  std::atomic<std::uint64_t> silent_{0};
  // Buffers of settled silence since the last one that sounded.
  std::atomic<std::uint64_t> quiet_run_{0};
  bool resting_ = false;
  bool paused_ = false;
  bool held_ = false;                 // the device's lock is this thread's
  std::uint64_t rest_end_index_ = 0;  // the timeline's end when the device went to rest
  std::uint64_t rests_ = 0;
  std::vector<float> scratch_;
  bool measuring_ = false;
  std::vector<std::uint64_t> placed_ns_;
  std::vector<float> latencies_ms_;
};

}  // namespace pc::machine
