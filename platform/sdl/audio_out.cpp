// The audio device and its callback, kept in step with virtual time.
#include "audio_out.h"

#include <algorithm>
#include <chrono>

#include "clock/pacer.h"
#include "clock/vclock.h"
#include "quiet_stderr.h"
#include "speaker/synth.h"
#include "speaker/timeline.h"

namespace pc::machine {

AudioOut::AudioOut(const Pacer& pacer) : pacer_(pacer) {}

AudioOut::~AudioOut() { close(); }

bool AudioOut::open(std::string& warning) {
  if (device_ != 0) return true;
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    warning = std::string("no sound: ") + SDL_GetError();
    return false;
  }
  audio_started_ = true;
  synth_ = std::make_unique<SpeakerSynth>(kRateHz, true);
  // The callback is the timeline's only reader in a window session: what it has
  // played is freed, so a long session stays bounded (unless a WAV needs it all).
  synth_->set_discard_consumed(true);
  if (!open_device(warning)) {
    close();
    return false;
  }
  return true;
}

bool AudioOut::open_device(std::string& warning) {
  SDL_AudioSpec want{};
  want.freq = kRateHz;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &AudioOut::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    warning = std::string("no sound: ") + SDL_GetError();
    return false;
  }
  quiet_run_.store(0, std::memory_order_relaxed);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOut::close() {
  // Closing waits for the device's thread to end: it must not be held asleep.
  if (held_) hold_device(false);
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  resting_ = paused_ = false;
  synth_.reset();
  if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio_started_ = false;
}

void AudioOut::hold_device(bool on) {
  if (device_ == 0 || on == held_) return;
  if (on) {
    // Taking the lock waits for a callback that runs: the synthesiser is this thread's after it.
    SDL_LockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 1);
  } else {
    SDL_PauseAudioDevice(device_, 0);
    SDL_UnlockAudioDevice(device_);
  }
  held_ = on;
}

void AudioOut::pause(bool on) {
  paused_ = on;
  if (on || !resting_) hold_device(on);
}

void AudioOut::rest_if_quiet(std::int64_t ns) {
  if (device_ == 0 || resting_) return;
  const std::int64_t buffers = ns * kRateHz / static_cast<std::int64_t>(kNsPerSecond) / kBufferSamples;
  if (static_cast<std::int64_t>(quiet_run_.load(std::memory_order_relaxed)) < buffers) return;
  hold_device(true);
  // A tone the game has added since the last buffer is still to be played.
  if (!synth_->caught_up()) {
    if (!paused_) hold_device(false);
    return;
  }
  rest_end_index_ = speaker_timeline().end_index();
  resting_ = true;
  ++rests_;
}

void AudioOut::wake_for_tones() {
  if (!resting_ || speaker_timeline().end_index() == rest_end_index_) return;
  resting_ = false;
  quiet_run_.store(0, std::memory_order_relaxed);
  // The stream starts again where the next buffer begins, over the silence it did not
  // render (not a jump of a stream that fell behind).
  const std::int64_t start_ns =
      static_cast<std::int64_t>(pacer_.virt_for(Pacer::Clock::now())) - kBehindNs -
      static_cast<std::int64_t>(kBufferSamples) * static_cast<std::int64_t>(kNsPerSecond) / kRateHz;
  if (start_ns > 0) synth_->seek_ns(static_cast<std::uint64_t>(start_ns));
  if (!paused_) hold_device(false);
}

void AudioOut::callback(void* self, Uint8* stream, int len) {
  static_cast<AudioOut*>(self)->fill(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
}

void AudioOut::fill(float* out, int n) {
  callbacks_.fetch_add(1, std::memory_order_relaxed);
  const std::int64_t rate = kRateHz;
  // Where this buffer should end: a little behind the game's moment on the wall clock.
  const std::int64_t end_ns = static_cast<std::int64_t>(pacer_.virt_for(Pacer::Clock::now())) - kBehindNs;
  const std::int64_t pos_ns = static_cast<std::int64_t>(synth_->position_ns());
  const std::int64_t buffer_ns = static_cast<std::int64_t>(n) * static_cast<std::int64_t>(kNsPerSecond) / rate;
  const std::int64_t start_ns = end_ns - buffer_ns;
  if (start_ns < 0) {
    // The first moments after start-up: the game has not got that far yet.
    std::fill(out, out + n, 0.0f);
    return;
  }
  if (pos_ns > start_ns + kResyncNs) {
    // Virtual time was set back against the wall clock (a stall given up), or the
    // stream started ahead of the game: wait in silence for the game to come level.
    std::fill(out, out + n, 0.0f);
    waits_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  if (pos_ns + kResyncNs < start_ns) {
    synth_->seek_ns(static_cast<std::uint64_t>(start_ns));
    resyncs_.fetch_add(1, std::memory_order_relaxed);
  }
  // Render a few samples more when the stream has fallen behind where this buffer
  // should start, fewer when it is ahead, and fit them into the buffer.
  const std::int64_t error =
      (start_ns - static_cast<std::int64_t>(synth_->position_ns())) * rate / static_cast<std::int64_t>(kNsPerSecond);
  // A dead band of a twentieth of a buffer keeps a steady stream at its exact pitch.
  const std::int64_t band = n / 20;
  const int stretch = error > band ? kMaxStretchSamples : error < -band ? -kMaxStretchSamples : 0;
  const int m = n + stretch;
  if (measuring_) synth_->set_event_log(&placed_ns_);
  // A stretched buffer is rendered into the scratch buffer and fitted into this one.
  if (stretch != 0) scratch_.resize(static_cast<std::size_t>(m));
  float* const rendered = stretch == 0 ? out : scratch_.data();
  if (synth_->render_silence(rendered, static_cast<std::size_t>(m))) {
    if (stretch != 0) std::fill(out, out + n, 0.0f);
    silent_.fetch_add(1, std::memory_order_relaxed);
    quiet_run_.fetch_add(1, std::memory_order_relaxed);
  } else {
    quiet_run_.store(0, std::memory_order_relaxed);
    synth_->render(rendered, static_cast<std::size_t>(m));
    if (stretch != 0) {
      // Linear interpolation from m samples onto n, first and last kept.
      const double step = static_cast<double>(m - 1) / (n - 1);
      for (int i = 0; i < n; ++i) {
        const double at = i * step;
        const int k = std::min(static_cast<int>(at), m - 2);
        const double f = at - k;
        out[i] = static_cast<float>(scratch_[k] * (1.0 - f) + scratch_[k + 1] * f);
      }
    }
  }
  // The volume at the device's end of the synthesiser: the timeline and the
  // synthesiser's state go on as always, so unmuting resumes the tone where it is.
  const float gain = muted_.load(std::memory_order_relaxed) ? 0.0f : volume_gain_.load(std::memory_order_relaxed);
  if (gain != 1.0f)
    for (int i = 0; i < n; ++i) out[i] *= gain;
  if (measuring_) {
    synth_->set_event_log(nullptr);
    const auto now = Pacer::Clock::now();
    for (std::uint64_t t : placed_ns_)
      latencies_ms_.push_back(
          std::chrono::duration<float, std::milli>(now - pacer_.wall_for(t)).count());
    placed_ns_.clear();
  }
}

float AudioOut::volume_gain(int percent) {
  const float v = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  return v * v;
}

}  // namespace pc::machine
