// The desktop icon: the UFO, a rocket on its way up and the XIA below, drawn with the
// stage's own sprites into the framebuffer, then cut out and written as square PNGs.
//
// usage: icon <output folder> <size_px>...   writes <folder>/vantu6-<n>.png for each n
//        icon --table <file.cpp> <size_px>    the icon at one size as a table of 0xAARRGGBB
//                                             pixels, handed to the window as its icon
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "graphics/screen.h"
#include "sprites.h"

namespace {

using pc::machine::kScreenWidth;

// The picture is composed in a 96 x 96 square of the screen; its top-left corner:
constexpr int kLeft = 272;
constexpr int kTop = 192;
constexpr int kSide = 96;

// RGBA with premultiplied colour, so averaging never bleeds the transparent black in.
struct Pixel {
  double r = 0, g = 0, b = 0, a = 0;
};

void compose() {
  pc::cleardevice();
  // The UFO top left in the light grey and green it flashes when hit (its dark grey
  // stage body would vanish on a dark desktop), the rocket in its starting yellow
  // climbing towards it, the XIA at the bottom.
  vantu6::ufo(kLeft + 30, kTop + 16, 7, 10);
  vantu6::firerocket(kLeft + 66, kTop + 36, 14);
  vantu6::ship(kLeft + 48, kTop + 50, 0);
}

// The square as RGBA; colour index 0 (the background) is transparent.
std::vector<Pixel> cut_out() {
  const pc::machine::Screen& s = pc::machine::screen();
  std::vector<Pixel> out(kSide * kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int index = s.at(kLeft + x, kTop + y);
      if (index == 0) continue;
      const std::uint32_t rgb = pc::machine::palette_rgb(index);
      out[y * kSide + x] = {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, 1.0};
    }
  }
  return out;
}

// Resamples the square to n x n: each target pixel averages the source area it
// covers. For sizes above the source the source is first repeated to a whole
// multiple, so the sprites keep hard pixel edges where the ratio allows.
std::vector<Pixel> resample(const std::vector<Pixel>& src, int n) {
  const int k = std::max(1, (n + kSide - 1) / kSide);
  const int side = kSide * k;
  const double step = static_cast<double>(side) / n;  // source pixels per target pixel
  std::vector<Pixel> out(static_cast<std::size_t>(n) * n);
  for (int ty = 0; ty < n; ++ty) {
    for (int tx = 0; tx < n; ++tx) {
      Pixel sum;
      const double y0 = ty * step, y1 = y0 + step, x0 = tx * step, x1 = x0 + step;
      for (int sy = static_cast<int>(y0); sy < std::min<double>(side, std::ceil(y1)); ++sy) {
        const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        for (int sx = static_cast<int>(x0); sx < std::min<double>(side, std::ceil(x1)); ++sx) {
          const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
          const Pixel& p = src[(sy / k) * kSide + sx / k];
          sum.r += w * p.r;
          sum.g += w * p.g;
          sum.b += w * p.b;
          sum.a += w * p.a;
        }
      }
      const double area = step * step;
      out[ty * n + tx] = {sum.r / area, sum.g / area, sum.b / area, sum.a / area};
    }
  }
  return out;
}

// Straight (not premultiplied) 8-bit channels of a pixel, as PNG and the window want them.
std::uint32_t straight_argb(const Pixel& p) {
  auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  const double a = p.a;
  return byte(a) << 24 | byte(a > 0 ? p.r / a : 0) << 16 | byte(a > 0 ? p.g / a : 0) << 8 | byte(a > 0 ? p.b / a : 0);
}

bool write_rgba_png(const std::string& path, const std::vector<Pixel>& image, int n) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "icon: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::fprintf(stderr, "icon: cannot encode %s\n", path.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, n, n, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(n) * 4);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const std::uint32_t argb = straight_argb(image[y * n + x]);
      row[x * 4 + 0] = static_cast<png_byte>(argb >> 16);
      row[x * 4 + 1] = static_cast<png_byte>(argb >> 8);
      row[x * 4 + 2] = static_cast<png_byte>(argb);
      row[x * 4 + 3] = static_cast<png_byte>(argb >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

bool write_table(const std::string& path, const std::vector<Pixel>& image, int n) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) {
    std::fprintf(stderr, "icon: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  std::fprintf(f, "// Drawn by tools/icon.cpp at build time: the window's icon, %d x %d, 0xAARRGGBB,\n", n, n);
  std::fprintf(f, "// handed to the window before the program starts.\n");
  std::fprintf(f, "#include <cstdint>\n\n#include \"platform/program.h\"\n\nnamespace {\n\n");
  std::fprintf(f, "constexpr std::uint32_t kArgb[%d] = {\n", n * n);
  for (int i = 0; i < n * n; ++i)
    std::fprintf(f, "0x%08x,%s", static_cast<unsigned>(straight_argb(image[i])), i % 8 == 7 ? "\n" : "");
  std::fprintf(f, "};\n\n[[maybe_unused]] const bool kGiven = (pc::set_window_icon(kArgb, %d), true);\n\n", n);
  std::fprintf(f, "}  // namespace\n");
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool table = argc > 1 && std::strcmp(argv[1], "--table") == 0;
  if (argc < 3 + (table ? 1 : 0) || (table && argc != 4)) {
    std::fprintf(stderr, "usage: icon <output folder> <size_px>...\n       icon --table <file.h> <size_px>\n");
    return 2;
  }
  if (table) ++argv, --argc;
  std::vector<int> sizes;
  for (int a = 2; a < argc; ++a) {
    char* end = nullptr;
    const long n = std::strtol(argv[a], &end, 10);
    if (end == argv[a] || *end != '\0' || n < 8 || n > 1024) {
      std::fprintf(stderr, "icon: size '%s' is not a whole number of pixels from 8 to 1024\n", argv[a]);
      return 2;
    }
    sizes.push_back(static_cast<int>(n));
  }
  int driver = pc::DETECT, mode = 0;
  pc::initgraph(&driver, &mode, "");
  if (const int e = pc::graphresult(); e != pc::grOk) {
    std::fprintf(stderr, "icon: %s\n", pc::grapherrormsg(e));
    return 1;
  }
  compose();
  const std::vector<Pixel> square = cut_out();
  pc::closegraph();
  if (table) return write_table(argv[1], resample(square, sizes[0]), sizes[0]) ? 0 : 1;
  bool ok = true;
  for (int n : sizes) {
    ok &= write_rgba_png(std::string(argv[1]) + "/vantu6-" + std::to_string(n) + ".png", resample(square, n), n);
  }
  return ok ? 0 : 1;
}
