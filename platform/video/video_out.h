// The video file's encoder and container: pictures and speaker samples in, one file out.
// Declared here, in the machine model, and made by the video library (platform/video/:
// the encoders and containers of FFmpeg's libraries), or by its stand-in when the
// program is built without them, which refuses every video.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "video/video_kind.h"

namespace pc::machine {

class VideoOut {
 public:
  virtual ~VideoOut() = default;
  // The picture of the next refresh: width x height pixels of 0xRRGGBB, row by row.
  // Only rows first_changed..last_changed differ from the frame before (none when
  // first_changed > last_changed: the same picture again).
  virtual void add_frame(const std::uint32_t* rgb, int first_changed, int last_changed) = 0;
  // The next speaker samples, 48 kHz mono, as the WAV file has them.
  virtual void add_sound(const std::int16_t* samples, std::size_t count) = 0;
  // False once the file or an encoder has failed: the rest need not be made.
  virtual bool ok() const = 0;
  // Ends the streams and the container and puts the file in place. False with the
  // reason (a write's errno text, an encoder's failure) when the file is not whole.
  virtual bool finish(std::string& error) = 0;
};

struct VideoShape {
  VideoKind kind = VideoKind::webm;
  int width = 0;
  int height = 0;
  // Frames a second as a fraction: the graphics mode's refresh.
  int rate_num = 0;
  int rate_den = 1;
  int sample_rate_hz = 48000;
};

// Where FFmpeg's libraries are (Linux), the encoder is a module loaded only when a video
// is asked for (vantu6-video.so, beside the program or in the package's folder), so that
// no other run loads those libraries; its one entry point, extern "C":
// VideoOut* vantu6_open_video(const std::string& path, const VideoShape&, std::string& reason).
inline constexpr const char* kVideoPluginEntry = "vantu6_open_video";
inline constexpr const char* kVideoPluginFile = "vantu6-video.so";

// Opens path as an output file (output_path.h: a regular file whole at the end, a FIFO
// or a device written as it goes) and starts the encoders. Null with the reason when
// it cannot (the FIFO's run was stopped, an encoder is missing, the build has none).
std::unique_ptr<VideoOut> open_video(const std::string& path, const VideoShape& shape, std::string& reason);

// False when the program was built without the video library.
bool video_built();

}  // namespace pc::machine
