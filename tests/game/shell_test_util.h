// Reading the program shell's scenarios back from the trace: events in order, the
// text events of outtextxy, the phases' times, and PNG snapshots as colour indices.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "screen.h"

namespace shell_test {

inline std::string ev(const std::string& line) { return harness::field(line, "ev"); }
inline double t_ms(const std::string& line) { return std::strtod(harness::field(line, "t").c_str(), nullptr); }

// One outtextxy as the trace records it with --trace-text.
struct Text {
  std::string s;
  int x = 0, y = 0, color = 0, font = 0, size = 0, hjust = 0, vjust = 0;
  double t = 0;
};

inline Text text_of(const std::string& line) {
  Text tx;
  tx.s = harness::field(line, "s");
  tx.x = static_cast<int>(harness::num(line, "x"));
  tx.y = static_cast<int>(harness::num(line, "y"));
  tx.color = static_cast<int>(harness::num(line, "color"));
  tx.font = static_cast<int>(harness::num(line, "font"));
  tx.size = static_cast<int>(harness::num(line, "size"));
  tx.hjust = static_cast<int>(harness::num(line, "hjust"));
  tx.vjust = static_cast<int>(harness::num(line, "vjust"));
  tx.t = t_ms(line);
  return tx;
}

// The trace lines from the n-th (0-based) phase event named `from` up to the next
// phase event of any name (exclusive).
inline std::vector<std::string> in_phase(const harness::Run& run, const std::string& from, int n = 0) {
  std::vector<std::string> out;
  int seen = -1;
  bool inside = false;
  for (const auto& l : run.trace) {
    if (ev(l) == "phase") {
      if (inside) break;
      if (harness::field(l, "name") == from && ++seen == n) inside = true;
      continue;
    }
    if (inside) out.push_back(l);
  }
  return out;
}

inline std::vector<Text> texts(const std::vector<std::string>& lines) {
  std::vector<Text> out;
  for (const auto& l : lines)
    if (ev(l) == "text") out.push_back(text_of(l));
  return out;
}

inline std::vector<std::string> only(const std::vector<std::string>& lines, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (ev(l) == name) out.push_back(l);
  return out;
}

inline std::vector<long> menu_results(const harness::Run& run) {
  std::vector<long> out;
  for (const auto& l : harness::events(run, "menu")) out.push_back(harness::num(l, "result"));
  return out;
}

// Time of the n-th phase event of that name, or -1.
inline double phase_t(const harness::Run& run, const std::string& name, int n = 0) {
  int seen = -1;
  for (const auto& l : harness::events(run, "phase"))
    if (harness::field(l, "name") == name && ++seen == n) return t_ms(l);
  return -1;
}

// A snapshot as 640 x 480 RGB triples; empty when it cannot be read.
struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool ok() const { return w > 0; }
  // The palette index whose colour the pixel shows (index 0 as black), or -1.
  int index(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
    const std::uint32_t v = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    for (int c = 0; c < 16; c++)
      if (v == pc::machine::palette_rgb(c)) return c;
    return -1;
  }
  // The rows y0..y1 and columns x0..x1 as a picture: '#' where the pixel is colour c.
  std::string art(int x0, int y0, int x1, int y1, int c) const {
    std::string s;
    for (int y = y0; y <= y1; y++) {
      for (int x = x0; x <= x1; x++) s += index(x, y) == c ? '#' : '.';
      s += '\n';
    }
    return s;
  }
};

inline Picture read_png(const std::string& path) {
  Picture pic;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return pic;
  img.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return pic;
  pic.w = static_cast<int>(img.width);
  pic.h = static_cast<int>(img.height);
  pic.rgb = std::move(buf);
  return pic;
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace shell_test
