// The speaker synthesiser: the timer's waveform as heard, band-limited, without DC.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "speaker/step_table.h"
#include "speaker/synth.h"
#include "speaker/timeline.h"

namespace pc::machine {
namespace {

constexpr int kRate = 48000;
constexpr std::uint64_t kMs = 1'000'000;
constexpr std::uint64_t kUs = 1'000;

double timer_hz(unsigned hz) { return static_cast<double>(kTimerClockHz) / timer_divisor(hz); }

std::vector<float> render(SpeakerSynth& synth, double seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
  synth.render(out.data(), out.size());
  return out;
}

// Magnitude of one frequency in x[from, to) under a Hann window, relative to a
// full-scale sine's (a Goertzel filter over the windowed samples).
double magnitude(const std::vector<float>& x, std::size_t from, std::size_t to, double f_hz) {
  const std::size_t n = to - from;
  const double coeff = 2 * std::cos(2 * std::numbers::pi * f_hz / kRate);
  const double dw = 2 * std::numbers::pi / (n - 1);
  // The window by rotation: cos(dw * i) without a cosine per sample.
  double c = 1, s = 0;
  const double cd = std::cos(dw), sd = std::sin(dw);
  double s1 = 0, s2 = 0, wsum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double win = 0.5 - 0.5 * c;
    const double next_c = c * cd - s * sd;
    s = s * cd + c * sd;
    c = next_c;
    const double s0 = win * x[from + i] + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
    wsum += win;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return 2 * std::sqrt(std::max(power, 0.0)) / wsum;
}

double peak_hz(const std::vector<float>& x, std::size_t from, std::size_t to, double lo, double hi,
               double step) {
  double best = lo, best_mag = -1;
  for (double f = lo; f <= hi; f += step) {
    const double m = magnitude(x, from, to, f);
    if (m > best_mag) {
      best_mag = m;
      best = f;
    }
  }
  return best;
}

// A steady tone from t = 0.
struct Fixture {
  SpeakerTimeline timeline;
  void tone(std::uint64_t t_ns, unsigned hz) { timeline.append({t_ns, timer_divisor(hz)}); }
  void off(std::uint64_t t_ns) { timeline.append({t_ns, 0}); }
};

TEST(SpeakerSynth, TheBuiltInStepTableIsTheOneWorkedOutAndRisesFromZeroToOne) {
  // The program reads a table made at build time: it must hold exactly the values the
  // design gives, or every WAV file would change.
  static StepRows worked_out;
  work_out_step_rows(worked_out);
  const StepRows& built_in = step_rows();
  for (int p = 0; p < kStepPhases; ++p)
    for (int k = 0; k < kStepTaps; ++k) ASSERT_EQ(built_in[p][k], worked_out[p][k]) << "phase " << p << " tap " << k;
  EXPECT_NEAR(built_in[0][0], 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(built_in[0][kStepTaps - 1], 1.0f);
  EXPECT_NEAR(built_in[0][kStepTaps / 2 - 1], 0.5f, 1e-3f);  // the edge itself: half way
}

TEST(SpeakerSynth, SteadyToneSoundsAtTheTimersFrequencyNotTheRequestedOne) {
  // The divisor is truncated, so the tone is a little sharp: 3000 Hz sounds at 3005.5 Hz.
  for (unsigned hz : {3000u, 2500u, 1200u, 440u}) {
    SCOPED_TRACE(hz);
    Fixture fx;
    fx.tone(0, hz);
    SpeakerSynth synth(fx.timeline, kRate, true);
    const auto x = render(synth, 2.2);
    const std::size_t from = kRate / 5, to = x.size();
    const double coarse = peak_hz(x, from, from + kRate / 10, 100, 10000, 10);
    ASSERT_NEAR(coarse, timer_hz(hz), 15);
    const double medium = peak_hz(x, from, to, coarse - 12, coarse + 12, 0.5);
    const double fine = peak_hz(x, from, to, medium - 1, medium + 1, 0.01);
    EXPECT_NEAR(fine, timer_hz(hz), 0.1) << "requested " << hz;
  }
}

TEST(SpeakerSynth, HarmonicsAboveHalfTheRateDoNotFoldBack) {
  // Without band-limited steps the 13th, 15th and 17th harmonics of a 3005.5 Hz
  // square wave land at 8.9, 2.9 and 3.1 kHz, only about 22 dB down.
  Fixture fx;
  fx.tone(0, 3000);
  SpeakerSynth synth(fx.timeline, kRate, false);
  const auto x = render(synth, 1.2);
  const std::size_t from = kRate / 5, to = x.size();
  const double f0 = timer_hz(3000);
  const double fundamental = magnitude(x, from, to, f0);
  ASSERT_GT(fundamental, 0.1);
  for (int k : {9, 11, 13, 15, 17, 19}) {
    double alias = std::fmod(k * f0, kRate);
    if (alias > kRate / 2.0) alias = kRate - alias;
    SCOPED_TRACE(k);
    EXPECT_LT(magnitude(x, from, to, alias) / fundamental, 1e-3) << "alias at " << alias << " Hz";
  }
  // The harmonics below half the rate are there, at about 1/k.
  EXPECT_NEAR(magnitude(x, from, to, 3 * f0) / fundamental, 1.0 / 3, 0.02);
}

TEST(SpeakerSynth, UltrasonicTonesLeaveOnlyTheirAverageLevel) {
  // Mode 3 with an odd divisor is high for (N + 1) / 2 counts and low for the
  // rest; far above hearing, all that reaches the samples is that duty cycle.
  struct Case {
    unsigned hz;
    double level;
  };
  for (const Case c : {Case{65535, 9.0 / 18}, Case{62000, 10.0 / 19}, Case{57000, 10.0 / 20},
                       Case{51000, 12.0 / 23},
                       Case{55000, 11.0 / 21}}) {
    SCOPED_TRACE(c.hz);
    Fixture fx;
    fx.tone(0, c.hz);
    SpeakerSynth synth(fx.timeline, kRate, false);
    synth.set_raw_level(true);
    const auto x = render(synth, 0.1);
    const auto [lo, hi] = std::minmax_element(x.begin() + 100, x.end());
    EXPECT_NEAR(*lo, c.level, 0.005);
    EXPECT_NEAR(*hi, c.level, 0.005);
  }
  // And heard through the speaker chain, such a tone is silence.
  Fixture fx;
  fx.tone(0, 65000);
  SpeakerSynth synth(fx.timeline, kRate, true);
  const auto x = render(synth, 0.5);
  for (std::size_t i = kRate / 5; i < x.size(); ++i) ASSERT_LT(std::fabs(x[i]), 1e-3) << i;
}

TEST(SpeakerSynth, ReprogrammingFasterThanHalfAPeriodNeverFlipsTheOutput) {
  // Every sound() forces the output high and restarts the count: a call every
  // 8 us keeps a 2000 Hz tone (250 us high) high the whole time; a call every
  // 400 us lets it fall once per call.
  struct Case {
    unsigned hz;
    std::uint64_t spacing_ns;
    std::uint64_t edges_in_burst;  // edges before the last call
  };
  constexpr int kCalls = 1000;
  for (const Case c : {Case{2000, 8 * kUs, 1}, Case{2000, 240 * kUs, 1}, Case{2000, 400 * kUs, 2 * kCalls - 1},
                       Case{65535, 8 * kUs, 2 * kCalls - 1}}) {
    SCOPED_TRACE(testing::Message() << c.hz << " Hz every " << c.spacing_ns << " ns");
    Fixture fx;
    for (int i = 0; i < kCalls; ++i) fx.tone(i * c.spacing_ns, c.hz);
    const std::uint64_t last_ns = (kCalls - 1) * c.spacing_ns;
    fx.off(last_ns + 1);  // ends the burst with one fall, as the last call left it high
    SpeakerSynth synth(fx.timeline, kRate, false);
    synth.set_raw_level(true);
    std::vector<float> x(static_cast<std::size_t>(last_ns * 48 / kMs) + 4);
    synth.render(x.data(), x.size());
    EXPECT_EQ(synth.edges_rendered(), c.edges_in_burst + 1);
    if (c.edges_in_burst == 1) {
      for (std::size_t i = 2 * SpeakerSynth::latency_samples(); i + SpeakerSynth::latency_samples() < x.size(); ++i)
        ASSERT_NEAR(x[i], 1.0, 1e-3) << "sample " << i;
    }
  }
}

TEST(SpeakerSynth, DenseSweepsStayInsideFullScaleAndFinite) {
  // The rocket's falling sweep (1000 calls, 8 us apart) every 20 ms frame, then
  // the final explosion's products modulo 65536, then the splash's mixture.
  Fixture fx;
  std::uint64_t t = 0;
  for (int frame = 0; frame < 20; ++frame) {
    for (unsigned i = 2000; i >= 2; i -= 2, t += 8 * kUs)
      if (i > 18) fx.tone(t, i);
    t += 20 * kMs;
  }
  for (unsigned i = 1000; i < 1400; ++i) {
    for (unsigned k = 0; k < 150; ++k, t += 8 * kUs) {
      const auto hz = static_cast<std::uint16_t>(k == 0 ? i : i * k);
      if (hz > 18) fx.tone(t, hz);
    }
  }
  for (unsigned i = 1; i <= 19; ++i)
    for (unsigned k = 100; k >= 1; --k)
      for (unsigned j = 0; j < 30; ++j, t += 8 * kUs) {
        const unsigned hz = j * i / k / 2;
        if (hz > 18) fx.tone(t, hz);
      }
  fx.off(t);
  for (bool filter : {true, false}) {
    SCOPED_TRACE(filter ? "speaker band-pass" : "DC blocker only");
    SpeakerSynth synth(fx.timeline, kRate, filter);
    const auto x = render(synth, static_cast<double>(t) / 1e9 + 0.2);
    float peak = 0;
    for (float v : x) {
      ASSERT_TRUE(std::isfinite(v));
      peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LT(peak, 0.8f);
    EXPECT_GT(peak, 0.05f);
  }
}

TEST(SpeakerSynth, NosoundIsSilenceWithNoStandingOffset) {
  for (bool filter : {true, false}) {
    SCOPED_TRACE(filter ? "speaker band-pass" : "DC blocker only");
    Fixture fx;
    fx.tone(0, 1000);
    fx.off(500 * kMs);
    SpeakerSynth synth(fx.timeline, kRate, filter);
    const auto x = render(synth, 1.5);
    // While the tone sounds its average is zero, though the speaker is high half the time.
    double sum = 0;
    for (std::size_t i = kRate / 5; i < kRate * 4 / 10; ++i) sum += x[i];
    EXPECT_NEAR(sum / (kRate / 5), 0.0, 2e-3);
    // After nosound the output dies away to nothing and stays there.
    for (std::size_t i = kRate * 8 / 10; i < x.size(); ++i) ASSERT_LT(std::fabs(x[i]), 1e-4) << i;
  }
}

TEST(SpeakerSynth, SilenceIsGivenWithoutRenderingOnlyOnceTheSpeakerIsOffAndSettled) {
  Fixture fx;
  fx.tone(0, 1000);
  fx.off(200 * kMs);
  fx.tone(3000 * kMs, 500);
  SpeakerSynth fast(fx.timeline, kRate, true), exact(fx.timeline, kRate, true);
  std::vector<float> a(240), b(240);
  int silent = 0, first_silent = -1;
  double worst = 0;
  for (int buffer = 0; buffer < 4 * kRate / 240; ++buffer) {
    const bool shortcut = fast.render_silence(a.data(), a.size());
    if (!shortcut) fast.render(a.data(), a.size());
    exact.render(b.data(), b.size());
    const double t_ms = buffer * 5.0;
    if (shortcut) {
      ++silent;
      if (first_silent < 0) first_silent = buffer;
      // Never while the tone sounds, nor in a buffer the next tone starts in.
      ASSERT_TRUE(t_ms > 200 && t_ms + 5 <= 3000) << t_ms;
    }
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(static_cast<double>(a[i]) - b[i]));
    ASSERT_EQ(fast.position_samples(), exact.position_samples());
  }
  // Most of the 2.8 s gap is given as silence, and the whole stream stays within
  // hearing's floor of the exact one, the tone after the gap included.
  EXPECT_GT(silent, 400);
  EXPECT_GT(first_silent * 5.0, 200.0);
  EXPECT_LT(worst, 1e-6);
}

TEST(SpeakerSynth, StreamingWithDiscardMatchesTheWholeRunRendering) {
  // The window's reader consumes and frees events while the game appends; what
  // it renders must be the same as rendering the kept run at the end.
  constexpr int kEvents = 60000;
  auto event = [](int n) {
    const std::uint64_t t = static_cast<std::uint64_t>(n) * 37 * kUs;
    return SpeakerEvent{t, static_cast<std::uint16_t>(n % 7 == 0 ? 0 : 400 + (n * 131) % 3000)};
  };
  SpeakerTimeline whole;
  for (int n = 0; n < kEvents; ++n) whole.append(event(n));
  const double seconds = kEvents * 37e-6 + 0.05;
  SpeakerSynth reference(whole, kRate, true);
  const auto expected = render(reference, seconds);

  SpeakerTimeline live;
  live.set_keep_all(false);
  SpeakerSynth reader(live, kRate, true);
  reader.set_discard_consumed(true);
  std::vector<float> got;
  std::vector<float> block(480);
  int appended = 0;
  while (got.size() + block.size() <= expected.size()) {
    // Append everything up to 20 ms beyond the block about to be rendered.
    const std::uint64_t ahead_ns = (got.size() + block.size()) * 1'000'000'000ull / kRate + 20 * kMs;
    while (appended < kEvents && event(appended).t_ns < ahead_ns) live.append(event(appended++));
    reader.render(block.data(), block.size());
    got.insert(got.end(), block.begin(), block.end());
  }
  ASSERT_GT(live.begin_index(), 0u) << "consumed events were not freed";
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "sample " << i;
}

TEST(SpeakerSynth, ConcurrentAppendAndRenderIsSafe) {
  SpeakerTimeline live;
  live.set_keep_all(false);
  constexpr int kEvents = 20000;
  // A change every millisecond to tones whose half period is shorter: each one flips the output.
  constexpr std::uint64_t kSpacingNs = 1000 * kUs;
  std::atomic<int> appended{0};
  std::thread game([&] {
    for (int n = 0; n < kEvents; ++n) {
      live.append({static_cast<std::uint64_t>(n) * kSpacingNs, static_cast<std::uint16_t>(1193182 / (1000 + n % 4000))});
      appended.store(n + 1, std::memory_order_release);
    }
  });
  SpeakerSynth reader(live, kRate, true);
  reader.set_discard_consumed(true);
  std::vector<float> block(512);
  const std::uint64_t block_ns = block.size() * 1'000'000'000ull / kRate;
  while (reader.position_ns() < static_cast<std::uint64_t>(kEvents) * kSpacingNs) {
    // Like the audio device, the reader trails the game's time: it renders a block
    // only once the game has appended events beyond it.
    const std::uint64_t written_ns = static_cast<std::uint64_t>(appended.load(std::memory_order_acquire)) * kSpacingNs;
    if (written_ns < reader.position_ns() + block_ns && appended.load() < kEvents) {
      std::this_thread::yield();
      continue;
    }
    reader.render(block.data(), block.size());
    for (float v : block) ASSERT_TRUE(std::isfinite(v));
  }
  game.join();
  EXPECT_GT(reader.edges_rendered(), 1000u);
}

TEST(SpeakerSynth, SeekKeepsTheTonesPhase) {
  // Skipping ahead (the window catching up) lands on the same waveform as
  // rendering all the way: once the restarted filters settle, the samples agree.
  Fixture fx;
  fx.tone(0, 700);
  fx.tone(300 * kMs, 2300);
  fx.tone(1100 * kMs, 1234);
  SpeakerSynth full(fx.timeline, kRate, true);
  const auto expected = render(full, 2.0);
  SpeakerSynth skipping(fx.timeline, kRate, true);
  skipping.seek_ns(1000 * kMs);
  ASSERT_EQ(skipping.position_samples(), static_cast<std::uint64_t>(kRate));
  std::vector<float> got(kRate);
  skipping.render(got.data(), got.size());
  for (std::size_t i = kRate / 2; i < got.size(); ++i)
    ASSERT_NEAR(got[i], expected[kRate + i], 1e-3) << "sample " << kRate + i;
}

TEST(SpeakerSynth, AnEventForATimeAlreadyRenderedSoundsAtOnce) {
  Fixture fx;
  SpeakerSynth synth(fx.timeline, kRate, false);
  synth.set_raw_level(true);
  auto silent = render(synth, 0.1);
  EXPECT_EQ(*std::max_element(silent.begin(), silent.end()), 0.0f);
  fx.tone(50 * kMs, 1000);  // the reader is already at 100 ms
  auto x = render(synth, 0.01);
  EXPECT_NEAR(x[2 * SpeakerSynth::latency_samples()], 1.0, 1e-3);
}

}  // namespace
}  // namespace pc::machine
