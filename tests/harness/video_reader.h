// A video file read back with FFmpeg's libraries, as a player would: its streams' shapes,
// every frame decoded (the ones asked for kept as 0xRRGGBB pictures), and its sound
// decoded to samples.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace harness {

struct VideoFile {
  bool opened = false;
  std::string error;         // why it could not be read
  std::string container;     // the demuxer's name ("matroska,webm", "mov,mp4,...")
  std::string video_codec;   // "vp9", "h264", "ffv1"
  std::string audio_codec;   // "opus", "aac", "flac"
  int width = 0, height = 0;
  int rate_num = 0, rate_den = 1;  // the video stream's frame rate as written
  double duration_s = 0;           // the container's, or the streams' longest
  int sample_rate_hz = 0;
  int frames = 0;                  // video frames decoded
  std::vector<std::int64_t> frame_pts_ms;       // each decoded frame's time, in ms
  std::vector<std::vector<std::uint32_t>> kept;  // the frames asked for, in their order
  std::vector<std::vector<std::uint32_t>> last;  // the last two frames (fewer in a shorter video), in order
  std::vector<float> samples;      // the sound, mono, -1..1
  std::vector<std::int16_t> samples_s16;  // the same when the decoder gave 16-bit samples
};

// Reads path; keep names the frame numbers (0 the first) to keep as pictures.
VideoFile read_video(const std::string& path, const std::set<int>& keep = {});

}  // namespace harness
