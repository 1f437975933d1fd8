// The audio device and its callback, kept in step with virtual time.
#include "audio_out.h"

#include <algorithm>

#include "clock/pacer.h"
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
    close();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOut::close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  synth_.reset();
  if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio_started_ = false;
}

void AudioOut::pause(bool on) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, on ? 1 : 0);
}

void AudioOut::callback(void* self, Uint8* stream, int len) {
  static_cast<AudioOut*>(self)->fill(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
}

void AudioOut::fill(float* out, int n) {
  callbacks_.fetch_add(1, std::memory_order_relaxed);
  const std::int64_t target_ns =
      static_cast<std::int64_t>(pacer_.virt_for(Pacer::Clock::now())) - kBehindNs;
  const auto pos_ns = static_cast<std::int64_t>(synth_->position_ns());
  if (target_ns < 0) {
    // The first moments after start-up: the game has not got that far yet.
    std::fill(out, out + n, 0.0f);
    return;
  }
  if (pos_ns > target_ns + kResyncNs) {
    // Virtual time was set back against the wall clock (a stall given up), or the
    // stream started ahead of the game: wait in silence for the game to come level.
    std::fill(out, out + n, 0.0f);
    waits_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  if (pos_ns + kResyncNs < target_ns) {
    synth_->seek_ns(static_cast<std::uint64_t>(target_ns));
    resyncs_.fetch_add(1, std::memory_order_relaxed);
  }
  synth_->render(out, static_cast<std::size_t>(n));
  // The volume at the device's end of the synthesiser: the timeline and the
  // synthesiser's state go on as always, so unmuting resumes the tone where it is.
  const float gain = muted_.load(std::memory_order_relaxed) ? 0.0f : volume_gain_.load(std::memory_order_relaxed);
  if (gain != 1.0f)
    for (int i = 0; i < n; ++i) out[i] *= gain;
}

float AudioOut::volume_gain(int percent) {
  const float v = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  return v * v;
}

}  // namespace pc::machine
