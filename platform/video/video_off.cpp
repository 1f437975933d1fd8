// The video's stand-in in a program built without FFmpeg's libraries (the page, a build
// with VANTU_WITH_VIDEO off): every video is refused before the run starts.
#include "video/video_out.h"

namespace pc::machine {

std::unique_ptr<VideoOut> open_video(const std::string&, const VideoShape&, std::string& reason) {
  reason = "this vantu6 was built without the video (VANTU_WITH_VIDEO)";
  return nullptr;
}

bool video_built() { return false; }

}  // namespace pc::machine
