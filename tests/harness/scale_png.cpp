// scale_png MODE WxH IN.png OUT.png: a snapshot of the picture scaled as the window and
// the page show it in a W x H area (MODE sharp, integer or nearest), for the window's and
// the page's tests to hold their screenshots against.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/png_encode.h"
#include "graphics/scaler.h"
#include "png_snapshot.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: scale_png sharp|integer|nearest WxH IN.png OUT.png\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using pc::machine::Scaling;
  if (argc != 5) return usage();
  Scaling mode = Scaling::sharp;
  if (std::strcmp(argv[1], "integer") == 0) {
    mode = Scaling::integer;
  } else if (std::strcmp(argv[1], "nearest") == 0) {
    mode = Scaling::nearest;
  } else if (std::strcmp(argv[1], "sharp") != 0) {
    return usage();
  }
  int w = 0, h = 0;
  if (std::sscanf(argv[2], "%dx%d", &w, &h) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384) return usage();
  const harness::Snapshot in = harness::read_png(argv[3]);
  if (!in.ok()) {
    std::fprintf(stderr, "scale_png: cannot read %s as a PNG\n", argv[3]);
    return 1;
  }
  // The picture's colours as indices, in the order they first appear (16 at most).
  std::uint32_t lut[16] = {};
  int colours = 0;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(in.width) * in.height);
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      const std::uint32_t c = in.rgb_at(x, y);
      int i = 0;
      while (i < colours && lut[i] != c) ++i;
      if (i == colours) {
        if (colours == 16) {
          std::fprintf(stderr, "scale_png: %s has more than 16 colours\n", argv[3]);
          return 1;
        }
        lut[colours++] = c;
      }
      indices[static_cast<std::size_t>(y) * in.width + x] = static_cast<std::uint8_t>(i);
    }
  }
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
  pc::machine::scale_picture(mode, indices.data(), in.width, in.height, lut, out.data(), w, h);
  std::vector<std::uint8_t> rgb(out.size() * 3), png;
  for (std::size_t i = 0; i < out.size(); ++i) {
    rgb[3 * i] = static_cast<std::uint8_t>(out[i] >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(out[i] >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(out[i]);
  }
  std::string why;
  if (!pc::machine::encode_png(rgb, w, h, png, why)) {
    std::fprintf(stderr, "scale_png: %s\n", why.c_str());
    return 1;
  }
  std::FILE* f = std::fopen(argv[4], "wb");
  if (f == nullptr || std::fwrite(png.data(), 1, png.size(), f) != png.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "scale_png: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
