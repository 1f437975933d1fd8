// The run's frames and sound, handed to the video file as virtual time passes.
#include "video/video_feed.h"

#include <algorithm>
#include <numeric>

#include "clock/pacer.h"
#include "clock/vclock.h"
#include "control/shown.h"
#include "speaker/wav.h"

namespace pc::machine {
namespace {

// Refresh k is at floor(k * 1e12 / 59940) ns, as the clock counts them (clock/pacer.h).
std::uint64_t refresh_ns(std::uint64_t k) {
  using U = unsigned __int128;
  return static_cast<std::uint64_t>(static_cast<U>(k) * kNsMilliHzPerCycle / kRefreshMilliHz);
}

// The sound is rendered in blocks of this many samples.
constexpr std::size_t kSoundBlock = 4096;

std::string failure(const std::string& path, const std::string& why) {
  return "cannot write the video " + shown(path) + ": " + why;
}

}  // namespace

bool VideoFeed::open(const std::string& path, VideoKind kind, int scale, std::string& error) {
  path_ = path;
  picture_ = std::make_unique<VideoPicture>(scale);
  VideoShape shape;
  shape.kind = kind;
  shape.width = picture_->width();
  shape.height = picture_->height();
  // The refresh rate exactly: 59940 / 1000 Hz, 2997 / 50.
  constexpr std::uint64_t kCommon = std::gcd(kRefreshMilliHz, std::uint64_t{1000});
  shape.rate_num = static_cast<int>(kRefreshMilliHz / kCommon);
  shape.rate_den = static_cast<int>(1000 / kCommon);
  shape.sample_rate_hz = kWavRateHz;
  std::string why;
  out_ = open_video(path, shape, why);
  if (!out_) {
    error = failure(path, why);
    return false;
  }
  reader_.emplace(speaker_timeline());
  synth_ = std::make_unique<SpeakerSynth>(speaker_timeline(), kWavRateHz, true);
  // What has been heard can go, unless the WAV file keeps every change for the end.
  synth_->set_discard_consumed(true);
  // The band-limited steps' latency, dropped as the WAV file drops it: sample i of the
  // track is virtual time i / 48000 s.
  rendered_.resize(kSoundBlock);
  synth_->render(rendered_.data(), SpeakerSynth::latency_samples());
  samples_.resize(kSoundBlock);
  return true;
}

std::uint64_t VideoFeed::next_frame_ns() const {
  if (!out_ || !out_->ok()) return UINT64_MAX;
  return refresh_ns(frames_);
}

void VideoFeed::frame_at(std::uint64_t t_ns) {
  int first = 0, last = -1;
  picture_->take(t_ns, first, last);
  out_->add_frame(picture_->rgb(), first, last);
  ++frames_;
}

void VideoFeed::sound_until(std::uint64_t samples) {
  while (samples_made_ < samples && out_->ok()) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(samples - samples_made_, kSoundBlock));
    synth_->render(rendered_.data(), n);
    for (std::size_t i = 0; i < n; ++i) samples_[i] = wav_sample(rendered_[i]);
    out_->add_sound(samples_.data(), n);
    samples_made_ += n;
  }
}

void VideoFeed::silence_until(std::uint64_t samples) {
  std::fill(samples_.begin(), samples_.end(), std::int16_t{0});
  while (samples_made_ < samples && out_->ok()) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(samples - samples_made_, kSoundBlock));
    out_->add_sound(samples_.data(), n);
    samples_made_ += n;
  }
}

void VideoFeed::at(std::uint64_t now_ns) {
  if (!out_ || !out_->ok()) return;
  while (refresh_ns(frames_) <= now_ns && out_->ok()) frame_at(refresh_ns(frames_));
  // Sample i needs the speaker's changes up to (i + the latency) / 48000 s, and a change
  // may still come at now_ns: the samples before that are final.
  const auto whole = static_cast<std::uint64_t>(static_cast<unsigned __int128>(now_ns) * kWavRateHz / kNsPerSecond);
  const auto latency = static_cast<std::uint64_t>(SpeakerSynth::latency_samples());
  if (whole > latency) sound_until(whole - latency);
}

bool VideoFeed::finish(std::uint64_t end_ns, std::string& error) {
  if (!out_) return true;
  // Every refresh up to the end, the last ones showing the picture as the run left it.
  while (refresh_ns(frames_) <= end_ns && out_->ok()) frame_at(refresh_ns(frames_));
  sound_until(wav_samples_until(end_ns));
  // A picture made after the last refresh (the closing prints its text screen just
  // before the run ends) would be in no frame, and the video would end on the picture
  // before it. The window shows it at its next refresh: so does the video, one frame
  // more of the picture the run ended with (as --snap end: has it), its sound silence
  // to that frame's end.
  if (out_->ok()) {
    const auto size = static_cast<std::size_t>(picture_->width()) * static_cast<std::size_t>(picture_->height());
    const std::vector<std::uint32_t> last_frame(picture_->rgb(), picture_->rgb() + size);
    int first = 0, last = -1;
    picture_->take(end_ns, first, last);
    const auto row = static_cast<std::size_t>(picture_->width());
    const std::size_t from = static_cast<std::size_t>(first) * row;
    const std::size_t to = (static_cast<std::size_t>(last) + 1) * row;
    if (first <= last && !std::equal(picture_->rgb() + from, picture_->rgb() + to, last_frame.data() + from)) {
      out_->add_frame(picture_->rgb(), first, last);
      ++frames_;
      silence_until(wav_samples_until(refresh_ns(frames_)));
    }
  }
  std::string why;
  const bool ok = out_->finish(why);
  out_.reset();
  synth_.reset();
  reader_.reset();
  if (!ok) error = failure(path_, why);
  return ok;
}

}  // namespace pc::machine
