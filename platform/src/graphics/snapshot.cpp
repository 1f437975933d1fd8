// The snapshot writer: the monitor's picture (640 x 480 graphics or 720 x 400 text)
// as RGB, encoded as PNG and written as every output is (a temporary file renamed
// into place, or in place into a FIFO or device).
#include "graphics/snapshot.h"

#include <cstdio>
#include <vector>

#include "clock/vclock.h"
#include "control/run_control.h"
#include "control/shown.h"
#include "files/output_path.h"
#include "graphics/picture.h"
#include "graphics/png_encode.h"

namespace pc::machine {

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
  std::vector<std::uint8_t> png;
  OutputFile out;
  std::string why;
  if (!encode_png(rgb, picture.width, picture.height, png, why) || !out.open(path, OutputFile::Way::whole, why)) {
    error = "cannot write the snapshot " + shown(path) + ": " + why;
    return false;
  }
  out.write(png.data(), png.size());
  if (!out.commit(why)) {
    error = "cannot write the snapshot " + shown(path) + ": " + why;
    return false;
  }
  return true;
}

void take_snapshot(const std::string& path) {
  std::string error;
  if (!write_png(path, error)) {
    std::fprintf(stderr, "vantu6: %s\n", error.c_str());
    note_output_failure();
  }
}

}  // namespace pc::machine
