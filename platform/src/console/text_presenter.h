// Showing the text screen on a display that keeps its last picture (the window,
// the browser's canvas): the picture's colour indices brought up to a moment of
// virtual time, and which of its pixel rows changed since the last look, so that
// only those are converted and sent, and nothing at all while nothing changes.
#pragma once

#include <cstdint>
#include <vector>

#include "console/text_picture.h"
#include "console/text_screen.h"

namespace pc::machine {

// Pixel rows first..last of the picture; none when first > last.
struct PixelRows {
  int first = 0;
  int last = -1;
  bool none() const { return first > last; }
};

class TextPresenter {
 public:
  TextPresenter();

  // True when the picture at t_ns would differ from the last one taken: the
  // screen's cells or cursor changed, or the blink turned (no drawing to tell).
  bool due(const TextScreen& screen, std::uint64_t t_ns) const;
  // The picture at t_ns; returns the pixel rows that differ from the last one
  // (all of them the first time and after reset()).
  PixelRows update(const TextScreen& screen, std::uint64_t t_ns);
  // The runs of changed pixel rows of the last update, top to bottom: the blink of
  // a character and of the cursor far below it are two short runs, not one long one.
  const std::vector<PixelRows>& changed_runs() const { return runs_; }
  // kTextPictureWidth x kTextPictureHeight palette indices, row by row.
  const std::uint8_t* indices() const { return shown_.data(); }
  // The next update shows the whole picture (a new window, a mode change).
  void reset() { fresh_ = true; }

 private:
  std::vector<std::uint8_t> shown_;    // the picture last taken
  std::vector<std::uint8_t> drawn_;    // the picture being brought up to date
  std::vector<PixelRows> runs_;
  bool fresh_ = true;
  std::uint64_t version_ = 0;
  BlinkPhase phase_;
};

}  // namespace pc::machine
