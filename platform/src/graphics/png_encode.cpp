// The PNG encoder through libpng, into memory.
#include "graphics/png_encode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace pc::machine {
namespace {

// libpng reports errors by longjmp; keep its message for ours.
struct PngError {
  char text[200] = "";
};

// Must not return, because libpng cannot continue after an error: png_longjmp lands in
// encode_png's setjmp branch, which reads the text saved here, cut to 199 characters if longer.
void on_png_error(png_structp png, png_const_charp msg) {
  auto* e = static_cast<PngError*>(png_get_error_ptr(png));
  if (e) std::snprintf(e->text, sizeof e->text, "%s", msg);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void on_png_write(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// The bytes go to a vector, so there is nothing to flush, but with a null pointer libpng would
// fall back to its stdio flush and treat that vector as a FILE.
void on_png_flush(png_structp) {}

}  // namespace

bool encode_png(const std::vector<std::uint8_t>& rgb, int width, int height, std::vector<std::uint8_t>& out,
                std::string& why) {
  out.clear();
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
  // The direct call gives 0 and goes on; an error in any libpng call below comes back here with 1.
  // By then out may already hold part of a file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    why = err.text[0] ? err.text : "PNG encoding failed";
    return false;
  }
  png_set_write_fn(png, &out, on_png_write, on_png_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows go in top to bottom; at width 640, row 2 starts at byte 3840.
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<std::size_t>(y) * width * 3]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace pc::machine
