// Which video a file name asks for: the container and codecs follow its extension.
#pragma once

#include <string>

namespace pc::machine {

enum class VideoKind {
  webm,      // .webm: VP9 and Opus, for browsers
  mp4,       // .mp4: H.264 and AAC, for every other player
  lossless,  // .mkv with --video-lossless: FFV1 and FLAC, every frame the picture exactly
};

// The kind for path and the --video-lossless flag; false with a one-line reason (an
// unknown extension, .mkv without the flag, the flag with a lossy extension).
bool video_kind_for(const std::string& path, bool lossless, VideoKind& kind, std::string& error);

// "WebM (VP9 and Opus)" ..., for messages and docs.
const char* video_kind_name(VideoKind kind);

}  // namespace pc::machine
