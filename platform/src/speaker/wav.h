// The headless run's WAV file: the whole speaker timeline rendered by the synthesiser.
#pragma once

#include <cstdint>
#include <string>

namespace pc::machine {

// Renders virtual time 0 .. end_ns of speaker_timeline() to a 16-bit mono 48 kHz
// PCM WAV file (with the speaker band-pass). Writes a temporary file beside the
// target and renames it, so a failure leaves nothing behind. On failure returns
// false with an error that names the file.
bool write_wav(const std::string& path, std::uint64_t end_ns, std::string& error);

// Checks, before a run starts, that a WAV file can be created at path (creates
// and removes a temporary file beside it). False with an error naming the file.
bool check_wav_path(const std::string& path, std::string& error);

// The synthesiser's sample as the WAV file's 16-bit value (saturated, rounded half away
// from zero): the video's sound track is made of the same samples.
std::int16_t wav_sample(float x);

// The number of 48 kHz samples of a run that ends at end_ns (the WAV file's length).
std::uint64_t wav_samples_until(std::uint64_t end_ns);
inline constexpr int kWavRateHz = 48000;

}  // namespace pc::machine
