// The picture the monitor shows: the graphics screen (640 x 480, index 0 in the
// background colour) between initgraph and closegraph, the text screen
// (720 x 400, its blink at the given virtual time) before and after. Snapshots,
// the Print Screen key and the window all show this one picture.
#pragma once

#include <cstdint>
#include <vector>

namespace pc::machine {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
};

// True while the monitor shows the text screen (text mode).
bool text_mode_shown();

// The picture at virtual time t_ns (the blink phase of text mode depends on it).
void current_picture(std::uint64_t t_ns, RgbPicture& out);

// The text screen's picture in colours, whatever the mode (for the window and tests).
void text_picture(std::uint64_t t_ns, RgbPicture& out);

}  // namespace pc::machine
