// A PNG snapshot read back as RGB, to look at what a run drew: pixels lit or black,
// the palette index each shows, and stretches of it as pictures of '.' and '#'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace harness {

struct Snapshot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // three bytes a pixel, row after row

  // Reads the file; false (and width 0) when it is missing or no PNG.
  bool load(const std::string& path);
  bool ok() const { return width > 0; }
  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
  // The pixel as 0xRRGGBB.
  std::uint32_t rgb_at(int x, int y) const;
  // Anything but the black background.
  bool lit(int x, int y) const;
  // The palette index whose colour the pixel shows (index 0 as black), or -1.
  int index(int x, int y) const;
  // Line y from x0 to x1: '#' lit, '.' black.
  std::string row(int x0, int x1, int y) const;
  // The rows y0..y1 and columns x0..x1, one line each: '#' where the pixel is colour c.
  std::string art(int x0, int y0, int x1, int y1, int c) const;
};

// The snapshot at path; not ok() when it cannot be read.
Snapshot read_png(const std::string& path);
// The snapshot at path as the window shows it in a w x h 4:3 area by its sharp rule
// (graphics/scaler.h); not ok() when it cannot be read or has colours of no palette.
Snapshot window_picture_of(const std::string& path, int w, int h);

}  // namespace harness
