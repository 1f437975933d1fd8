// The painter: every pixel a drawing call writes goes through it, clipped at the
// screen edges and counted, so that the call can be charged its modelled cost.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/screen.h"

namespace pc::machine {

// Writes n >= 0 bytes of c from at. Most runs of the game's shapes are a few pixels
// long: those are two overlapping stores, no call to memset and its set-up; longer ones
// are 16-byte stores, the last one overlapping (a string store's start-up costs more
// than the rows of a fill take).
inline void fill_bytes(std::uint8_t* at, int n, std::uint8_t c) {
  const std::uint64_t v = 0x0101010101010101ull * c;
  if (n > 16) {
    std::uint64_t pattern[2] = {v, v};
    int k = 0;
    for (; k + 16 <= n; k += 16) std::memcpy(at + k, pattern, 16);
    if (k < n) std::memcpy(at + n - 16, pattern, 16);
    return;
  }
  if (n >= 8) {
    std::memcpy(at, &v, 8);
    std::memcpy(at + n - 8, &v, 8);
  } else if (n >= 4) {
    const auto w = static_cast<std::uint32_t>(v);
    std::memcpy(at, &w, 4);
    std::memcpy(at + n - 4, &w, 4);
  } else if (n >= 2) {
    const auto w = static_cast<std::uint16_t>(v);
    std::memcpy(at, &w, 2);
    std::memcpy(at + n - 2, &w, 2);
  } else if (n == 1) {
    *at = c;
  }
}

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
    fill_bytes(&screen_.pixels[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x0)], x1 - x0 + 1,
               static_cast<std::uint8_t>(colour & 15));
    note_row(y);
  }
  void add_pixels(std::int64_t n) { pixels_ += n; }

  // Pixels a caller has already clipped (a line wholly on the screen) are written
  // straight into the rows, charged by add_pixels and their rows noted by note_rows;
  // while a recording runs (recording()) the caller lists them in recorded().
  std::uint8_t* rows() { return screen_.pixels.data(); }
  std::vector<std::int32_t>* recorded() { return record_; }
  void note_rows(int top, int bottom) {
    note_row(top);
    note_row(bottom);
  }
  bool recording() const { return record_ != nullptr; }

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
