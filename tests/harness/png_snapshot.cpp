// Reading PNG snapshots back as RGB and as palette indices.
#include "png_snapshot.h"

#include <png.h>

#include "graphics/scaler.h"
#include "graphics/screen.h"

namespace harness {

// Decodes a PNG into packed RGB bytes and answers questions about its pixels, either by colour or
// by the 16-entry palette. The single-pixel reads all go through at(), so x and y must lie inside
// the picture. The text pictures are built from those reads. The window picture goes from file to
// palette indices, through the scaler, and back to RGB, so it can be compared with a plain
// snapshot.
bool Snapshot::load(const std::string& path) {
  // Cleared first, so a failed load leaves ok() false even on a snapshot that held a picture.
  width = height = 0;
  rgb.clear();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
  rgb = std::move(pixels);
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

std::uint32_t Snapshot::rgb_at(int x, int y) const {
  const unsigned char* p = at(x, y);
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

bool Snapshot::lit(int x, int y) const {
  const unsigned char* p = at(x, y);
  return p[0] || p[1] || p[2];
}

int Snapshot::index(int x, int y) const {
  const std::uint32_t v = rgb_at(x, y);
  // Only an exact match counts; the lowest index wins.
  for (int c = 0; c < 16; c++)
    if (v == pc::machine::palette_rgb(c)) return c;
  return -1;
}

std::string Snapshot::row(int x0, int x1, int y) const {
  std::string out;
  for (int x = x0; x <= x1; ++x) out += lit(x, y) ? '#' : '.';
  return out;
}

std::string Snapshot::art(int x0, int y0, int x1, int y1, int c) const {
  std::string s;
  for (int y = y0; y <= y1; y++) {
    for (int x = x0; x <= x1; x++) s += index(x, y) == c ? '#' : '.';
    // The last row ends in a newline too: 3 columns by 2 rows give 8 characters.
    s += '\n';
  }
  return s;
}

Snapshot read_png(const std::string& path) {
  Snapshot shot;
  shot.load(path);
  return shot;
}

Snapshot window_picture_of(const std::string& path, int w, int h) {
  const Snapshot in = read_png(path);
  Snapshot out;
  if (!in.ok()) return out;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(in.width) * static_cast<std::size_t>(in.height));
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x) {
      const int c = in.index(x, y);
      // out still has width 0 here, so one foreign colour makes the whole result not ok().
      if (c < 0) return out;
      indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(in.width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(c);
    }
  std::uint32_t lut[16];
  for (int c = 0; c < 16; ++c) lut[c] = pc::machine::palette_rgb(c);
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  pc::machine::scale_picture(pc::machine::Scaling::sharp, indices.data(), in.width, in.height, lut, scaled.data(), w,
                             h);
  out.width = w;
  out.height = h;
  out.rgb.reserve(scaled.size() * 3);
  // 0xAA5500 becomes the bytes 170, 85, 0, the order rgb_at() reads.
  for (const std::uint32_t p : scaled) {
    out.rgb.push_back(static_cast<unsigned char>(p >> 16));
    out.rgb.push_back(static_cast<unsigned char>(p >> 8));
    out.rgb.push_back(static_cast<unsigned char>(p));
  }
  return out;
}

}  // namespace harness
