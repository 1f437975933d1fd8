// The speaker's costs: a sound() call on the game thread, and the synthesiser per
// second of audio for a steady tone, a dense sweep and the final explosion's noise.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/speaker.h"
#include "speaker/synth.h"
#include "speaker/timeline.h"
#include "clock/vclock.h"
#include "machine/machine.h"

namespace {

using pc::machine::SpeakerSynth;
using pc::machine::SpeakerTimeline;
using pc::machine::timer_divisor;
constexpr std::uint64_t kUs = 1000;
constexpr std::uint64_t kMs = 1000 * kUs;
constexpr int kRate = 48000;

// Wall time of sound() with the timeline kept (as in a headless run).
void BM_SoundCall(benchmark::State& state) {
  pc::machine::ScopedMachine fresh;
  std::uint16_t hz = 19;
  for (auto _ : state) {
    pc::sound(hz);
    hz = static_cast<std::uint16_t>(hz == 65535 ? 19 : hz + 1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SoundCall);

// Renders `seconds` of the timeline; reports audio seconds per wall second.
void render_seconds(benchmark::State& state, SpeakerTimeline& timeline, double seconds) {
  std::vector<float> out(1024);
  const auto total = static_cast<std::size_t>(seconds * kRate);
  std::uint64_t edges = 0;
  for (auto _ : state) {
    SpeakerSynth synth(timeline, kRate, true);
    for (std::size_t done = 0; done < total; done += out.size()) synth.render(out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    edges = synth.edges_rendered();
  }
  state.counters["audio_s_per_s"] =
      benchmark::Counter(seconds * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["edges"] = static_cast<double>(edges);
}

void BM_SynthSteadyTone(benchmark::State& state) {
  SpeakerTimeline t;
  t.append({0, timer_divisor(3000)});
  render_seconds(state, t, 10.0);
}
BENCHMARK(BM_SynthSteadyTone)->Unit(benchmark::kMillisecond);

// The rocket's falling sweep, 1000 calls 8 us apart, in every 20 ms frame.
void BM_SynthDenseSweep(benchmark::State& state) {
  SpeakerTimeline t;
  std::uint64_t now = 0;
  while (now < 10'000 * kMs) {
    for (unsigned i = 2000; i >= 20; i -= 2, now += 8 * kUs) t.append({now, timer_divisor(i)});
    now += 20 * kMs;
  }
  render_seconds(state, t, static_cast<double>(now) / 1e9);
}
BENCHMARK(BM_SynthDenseSweep)->Unit(benchmark::kMillisecond);

// The final explosion: i from 1000 to 2999, sound(i) then sound(i * k) modulo
// 65536 for k = 1 ... 149: 300 000 calls, 8 us apart (2.4 s).
void BM_SynthExplosionNoise(benchmark::State& state) {
  SpeakerTimeline t;
  std::uint64_t now = 0;
  for (unsigned i = 1000; i < 3000; ++i) {
    for (unsigned k = 0; k < 150; ++k, now += 8 * kUs) {
      const auto hz = static_cast<std::uint16_t>(k == 0 ? i : i * k);
      if (hz > 18) t.append({now, timer_divisor(hz)});
    }
  }
  render_seconds(state, t, static_cast<double>(now) / 1e9);
}
BENCHMARK(BM_SynthExplosionNoise)->Unit(benchmark::kMillisecond);

}  // namespace
