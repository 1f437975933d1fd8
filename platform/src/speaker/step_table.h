// The band-limited unit step the synthesiser places at every edge of the speaker's
// waveform, and how it is worked out: the integral of a Kaiser-windowed sinc, sampled
// at kStepPhases sub-sample positions over kStepTaps output samples. The build works it
// out once (tools/stepgen) and the program reads the table; the same code here is the
// fallback where no generated table is built in, and the tests' reference.
#pragma once

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace pc::machine {

inline constexpr int kStepTaps = 32;      // width of a band-limited step, in samples
inline constexpr int kStepPhases = 512;   // sub-sample positions of an edge (about 40 ns at 48 kHz)

using StepRows = std::array<std::array<float, kStepTaps>, kStepPhases>;

namespace step_design {

inline constexpr double kCutoff = 0.41;     // of the sample rate: 19.7 kHz at 48 kHz
inline constexpr double kKaiserBeta = 7.5;  // about 75 dB of stop-band

inline double bessel_i0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

// The windowed-sinc impulse at x samples from its centre.
inline double kernel(double x) {
  const double half = kStepTaps / 2.0;
  if (x <= -half || x >= half) return 0.0;
  const double u = x / half;
  const double w = bessel_i0(kKaiserBeta * std::sqrt(1.0 - u * u)) / bessel_i0(kKaiserBeta);
  const double a = 2.0 * kCutoff * x;
  const double sinc = (a == 0.0) ? 1.0 : std::sin(std::numbers::pi * a) / (std::numbers::pi * a);
  return 2.0 * kCutoff * sinc * w;
}

}  // namespace step_design

// The integral of the kernel, sampled every 1/kStepPhases sample from -kStepTaps/2 to
// +kStepTaps/2 and normalised to end at exactly 1: rows[p][k] is the step's value at
// output sample k of an edge whose sub-sample phase is p / kStepPhases.
inline void work_out_step_rows(StepRows& rows) {
  const int points = kStepTaps * kStepPhases;
  std::vector<double> cum(points + 1, 0.0);
  const double h = 1.0 / kStepPhases;
  for (int j = 0; j < points; ++j) {
    // Simpson's rule over each fine interval.
    const double x0 = -kStepTaps / 2.0 + j * h;
    cum[j + 1] = cum[j] + h / 6.0 *
                              (step_design::kernel(x0) + 4.0 * step_design::kernel(x0 + h / 2) +
                               step_design::kernel(x0 + h));
  }
  const double total = cum[points];
  for (int p = 0; p < kStepPhases; ++p)
    for (int k = 0; k < kStepTaps; ++k) rows[p][k] = static_cast<float>(cum[(k + 1) * kStepPhases - p] / total);
}

// The table the synthesiser uses: the build's generated one, or worked out at first use.
const StepRows& step_rows();

}  // namespace pc::machine
