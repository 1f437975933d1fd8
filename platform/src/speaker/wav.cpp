// The WAV writer: the speaker timeline of the whole run as 16-bit mono PCM.
#include "speaker/wav.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "clock/vclock.h"
#include "control/shown.h"
#include "files/output_path.h"
#include "speaker/synth.h"

namespace pc::machine {
namespace {

constexpr int kRateHz = kWavRateHz;
constexpr std::size_t kBlock = 4096;
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;  // the RIFF size field is 32 bits

std::string failure(const std::string& path, const char* what, int err) {
  std::string msg = "cannot write the WAV file" + (path.empty() ? std::string() : " " + shown(path)) + ": " + what;
  if (err != 0) msg += std::string(": ") + std::strerror(err);
  return msg;
}

void put_u16(std::vector<unsigned char>& b, std::uint32_t v) {
  b.push_back(static_cast<unsigned char>(v & 0xFF));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void put_u32(std::vector<unsigned char>& b, std::uint32_t v) {
  put_u16(b, v & 0xFFFF);
  put_u16(b, v >> 16);
}
void put_tag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

std::vector<unsigned char> wav_header(std::uint32_t data_bytes) {
  std::vector<unsigned char> h;
  put_tag(h, "RIFF");
  put_u32(h, 36 + data_bytes);
  put_tag(h, "WAVE");
  put_tag(h, "fmt ");
  put_u32(h, 16);          // PCM format chunk size
  put_u16(h, 1);           // PCM
  put_u16(h, 1);           // mono
  put_u32(h, kRateHz);
  put_u32(h, kRateHz * 2); // bytes per second
  put_u16(h, 2);           // bytes per frame
  put_u16(h, 16);          // bits per sample
  put_tag(h, "data");
  put_u32(h, data_bytes);
  return h;
}

}  // namespace

std::int16_t wav_sample(float x) {
  // The synthesiser stays well inside [-1, 1]; saturate rather than wrap if not.
  const double v = std::clamp(static_cast<double>(x), -1.0, 1.0) * 32767.0;
  // Rounded half away from zero, as lround does, without its call per sample: the
  // fraction left after truncation is exact.
  auto n = static_cast<std::int32_t>(v);
  const double fraction = v - n;
  if (fraction >= 0.5) ++n;
  else if (fraction <= -0.5) --n;
  return static_cast<std::int16_t>(n);
}

std::uint64_t wav_samples_until(std::uint64_t end_ns) {
  return static_cast<std::uint64_t>(
      std::ceil(static_cast<double>(end_ns) * kRateHz / static_cast<double>(kNsPerSecond)));
}

bool write_wav(const std::string& path, std::uint64_t end_ns, std::string& error) {
  if (path.empty()) {
    error = failure(path, "no file name", 0);
    return false;
  }
  const std::uint64_t frames = wav_samples_until(end_ns);
  if (frames * 2 > kMaxDataBytes) {
    error = failure(path, "the run is too long for a WAV file", 0);
    return false;
  }
  OutputFile out;
  std::string why;
  if (!out.open(path, OutputFile::Way::whole, why)) {
    error = failure(path, why.c_str(), 0);
    return false;
  }
  const std::vector<unsigned char> header = wav_header(static_cast<std::uint32_t>(frames * 2));
  out.write(header.data(), header.size());

  SpeakerSynth synth(speaker_timeline(), kRateHz, true);
  std::vector<float> samples(kBlock);
  std::vector<unsigned char> bytes(kBlock * 2);
  // The first samples are the synthesiser's latency: drop them so that sample i
  // of the file is virtual time i / 48000 s.
  synth.render(samples.data(), SpeakerSynth::latency_samples());
  std::uint64_t left = frames;
  while (left > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kBlock));
    synth.render(samples.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto v = static_cast<std::uint16_t>(wav_sample(samples[i]));
      bytes[2 * i] = static_cast<unsigned char>(v & 0xFF);
      bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    out.write(bytes.data(), 2 * n);
    left -= n;
    if (!out.ok()) break;  // the disk refused: no need to render the rest
  }
  if (!out.commit(why)) {
    error = failure(path, why.c_str(), 0);
    return false;
  }
  return true;
}

bool check_wav_path(const std::string& path, std::string& error) {
  const std::string problem = output_problem(path);
  if (problem.empty()) return true;
  error = failure(path, problem.c_str(), 0);
  return false;
}

}  // namespace pc::machine
