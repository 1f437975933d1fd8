// The PNG writer for snapshots: the monitor's picture (640 x 480 graphics or
// 720 x 400 text) as RGB through libpng, written as every output is (a temporary
// file renamed into place, or in place into a FIFO or device).
#include "run/snapshot.h"

#include <png.h>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "clock/vclock.h"
#include "graphics/picture.h"
#include "run/output_path.h"

namespace pc::machine {
namespace {

// libpng reports errors by longjmp; keep its message for ours.
struct PngError {
  char text[200] = "";
};

void on_png_error(png_structp png, png_const_charp msg) {
  auto* e = static_cast<PngError*>(png_get_error_ptr(png));
  if (e) std::snprintf(e->text, sizeof e->text, "%s", msg);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void on_png_write(png_structp png, png_bytep data, png_size_t size) {
  static_cast<OutputFile*>(png_get_io_ptr(png))->write(data, size);
}
void on_png_flush(png_structp) {}

// Encodes rows into an output; false with the library's message on failure.
bool encode(OutputFile& out, int width, int height, const std::vector<std::uint8_t>& rgb, std::string& why) {
  PngError err;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, on_png_error, on_png_warning);
  if (!png) {
    why = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    why = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    why = err.text[0] ? err.text : "PNG encoding failed";
    return false;
  }
  png_set_write_fn(png, &out, on_png_write, on_png_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const auto row_bytes = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<std::size_t>(y) * row_bytes]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(const std::string& path, std::string& error) {
  RgbPicture picture;
  current_picture(now_ns(), picture);
  const std::vector<std::uint32_t>& pixels = picture.rgb;
  std::vector<std::uint8_t> rgb(pixels.size() * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
  }
  OutputFile out;
  std::string why;
  if (!out.open(path, OutputFile::Way::whole, why)) {
    error = "cannot write the snapshot " + path + ": " + why;
    return false;
  }
  if (!encode(out, picture.width, picture.height, rgb, why)) {
    error = "cannot write the snapshot " + path + ": " + why;
    return false;
  }
  if (!out.commit(why)) {
    error = "cannot write the snapshot " + path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace pc::machine
