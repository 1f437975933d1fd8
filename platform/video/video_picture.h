// Each refresh's picture as the video shows it: the monitor's picture in the 4:3 area of
// 640 x 480 times the video's scale, as the window shows it. The graphics screen is
// enlarged by the whole factor with no smoothing, so at scale 1 a frame is the snapshot
// of that moment; the text screen's 720 x 400 fills the same area by the window's sharp
// rule. Only the rows that changed since the last frame are made again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/scaler.h"
#include "graphics/screen.h"

namespace pc::machine {

class VideoPicture {
 public:
  explicit VideoPicture(int scale);

  int width() const { return width_; }
  int height() const { return height_; }
  // The frame, width() x height() pixels of 0xRRGGBB.
  const std::uint32_t* rgb() const { return rgb_.data(); }

  // Makes the frame the monitor's picture at virtual time t_ns (the text screen's
  // blink depends on it); first..last are the frame's rows that changed (first > last
  // when none did).
  void take(std::uint64_t t_ns, int& first, int& last);

 private:
  void take_graphics(int& first, int& last);
  void take_text(std::uint64_t t_ns, int& first, int& last);

  int scale_;
  int width_;
  int height_;
  std::vector<std::uint32_t> rgb_;
  // What the frame shows now, to tell what changed.
  enum class Shown { nothing, graphics, text } shown_ = Shown::nothing;
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> graphics_{};
  int bkcolor_ = -1;
  std::uint64_t screen_version_ = 0;
  std::vector<std::uint8_t> text_;
  Scaler text_scaler_;
  std::uint64_t text_version_ = 0;
  bool text_blink_characters_ = false;
  bool text_blink_cursor_ = false;
};

}  // namespace pc::machine
