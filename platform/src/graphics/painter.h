// The painter: every pixel a drawing call writes goes through it, clipped at the
// screen edges and counted, so that the call can be charged its modelled cost.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/screen.h"

namespace pc::machine {

class Painter {
 public:
  Painter() : screen_(screen()) {}

  // One isolated pixel of a line or outline; off-screen pixels are skipped and cost nothing.
  void pixel(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
    screen_.set(x, y, colour);
    note_row(y);
    ++pixels_;
    if (record_) record_->push_back(y * kScreenWidth + x);
  }

  // A run of isolated pixels from x0 to x1 inclusive on row y (an outline's row), each
  // charged as a pixel like pixel(); the part off the screen is skipped.
  void pixel_run(int x0, int x1, int y, int colour);

  // Pixels already known to be on the screen (a repeated picture): written as a run,
  // charged nothing here; add_pixels charges them.
  void put_run(int x0, int x1, int y, int colour) {
    auto* row = &screen_.pixels[static_cast<std::size_t>(y) * kScreenWidth];
    for (int x = x0; x <= x1; ++x) row[x] = static_cast<std::uint8_t>(colour & 15);
    note_row(y);
  }
  void add_pixels(std::int64_t n) { pixels_ += n; }

  // While set, every pixel written by pixel() is also listed (as y * width + x) in out.
  void record_pixels(std::vector<std::int32_t>* out) { record_ = out; }

  // A solid horizontal run from x0 to x1 inclusive (either order), clipped to the screen.
  void span(int x0, int x1, int y, int colour);

  // Extra drawing calls made on the game's behalf (each stroke of stroked text).
  void add_calls(std::int64_t n) { calls_ += n; }

  std::int64_t calls() const { return calls_; }
  std::int64_t pixels() const { return pixels_; }

  // The cost of what was drawn, in microseconds, under the profile in force.
  double cost_us() const;

  // Ends the drawing call: marks the screen changed when anything was written and
  // spends the call's cost on the virtual clock (which may end the run).
  void finish();

 private:
  void note_row(int y) {
    if (y < top_) top_ = y;
    if (y > bottom_) bottom_ = y;
  }

  Screen& screen_;
  int top_ = kScreenHeight, bottom_ = -1;  // the rows written
  std::int64_t calls_ = 1;
  std::int64_t pixels_ = 0;
  std::int64_t spans_ = 0;
  std::int64_t span_bytes_ = 0;
  std::vector<std::int32_t>* record_ = nullptr;
};

// The colour a fill writes: an empty fill writes colour 0.
int fill_colour();

}  // namespace pc::machine
