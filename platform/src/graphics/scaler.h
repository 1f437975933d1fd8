// The picture's place and scaling on a screen of device pixels, the same for the window
// and the page: the 4:3 area it fills, and the scaler that turns its rows of colour
// indices into the area's pixels (sharp, integer or nearest).
#pragma once

#include <cstdint>
#include <vector>

#include "machine/options.h"  // Scaling

namespace pc::machine {

// sharp: the largest 4:3 area, each output pixel the picture's colours in the shares it
// covers them (every picture pixel a solid block, an edge between two mixed over one
// output pixel at most); integer: whole factors of 640 x 480 only, black borders;
// nearest: the largest 4:3 area, plain nearest neighbour (unmixed, uneven blocks).

struct Area {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Area&) const = default;
};

// Where the picture goes in a window of w x h: centred, 4:3 (the PC's monitor shape,
// whatever the picture's pixel count), and in integer mode 640 x 480 times the largest
// whole factor that fits. Never larger than the window, so nothing is cropped.
Area picture_area(Scaling s, int window_w, int window_h);

// One picture size (640 x 480 graphics or 720 x 400 text) scaled to one area size.
// Rows of colour indices go in; 32-bit pixels come out, and only the rows of the
// output that the changed input rows reach are written. The pixels are the lut's: the
// low three bytes are channels mixed alike whatever their order (0xRRGGBB for the
// window, R, G, B in memory for the page), the top byte is kept (the page's alpha).
class Scaler {
 public:
  // In integer mode a picture that is no whole factor of the area (the text screen)
  // is drawn sharp.
  void configure(Scaling s, int src_w, int src_h, int dst_w, int dst_h);
  bool configured_for(Scaling s, int src_w, int src_h, int dst_w, int dst_h) const;

  // Source rows first..last (of src_w indices each, `indices` is the whole picture)
  // changed: writes the output rows they reach into dst (pitch in pixels) and returns
  // them as [out_first, out_last] (out_first > out_last when none). lut maps an index
  // (0..15) to its pixel.
  void scale_rows(const std::uint8_t* indices, const std::uint32_t lut[16], int first, int last,
                  std::uint32_t* dst, int dst_pitch_px, int& out_first, int& out_last);
  // The same for a change only in columns x_first..x_last of those rows (a sprite):
  // writes only the output pixels that read them and returns where they are in dst
  // (w or h 0 when none). The output's other pixels must be as the last calls left them.
  Area scale_part(const std::uint8_t* indices, const std::uint32_t lut[16], int first, int last, int x_first,
                  int x_last, std::uint32_t* dst, int dst_pitch_px);

  int dst_w() const { return dst_w_; }
  int dst_h() const { return dst_h_; }

 private:
  // For one output column or row: the two source pixels it mixes and the second's
  // weight in 1/256 (0: the first alone).
  struct Tap {
    int s0, s1;
    int w;
  };
  static std::vector<Tap> taps(bool sharp, int src, int dst);

  Scaling scaling_ = Scaling::sharp;
  int src_w_ = 0, src_h_ = 0, dst_w_ = 0, dst_h_ = 0;
  std::vector<Tap> cols_, rows_;
  bool cols_mixed_ = false;  // some output column mixes two source pixels
  std::vector<std::uint32_t> wide_rows_;  // each source row scaled across, kept for the rows below
};

// A whole picture at once (w x h colour indices) into dst_w x dst_h pixels (dst_w a
// row): what a consumer of single pictures needs, a Scaler kept per size is cheaper for
// a stream of them.
void scale_picture(Scaling s, const std::uint8_t* indices, int w, int h, const std::uint32_t lut[16],
                   std::uint32_t* dst, int dst_w, int dst_h);

}  // namespace pc::machine
