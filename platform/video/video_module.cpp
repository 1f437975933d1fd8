// The program's side of the video encoder: the module that holds it (and, through it,
// FFmpeg's libraries) is opened only when a run asks for a video.
#include "files/program_module.h"
#include "video/video_out.h"

namespace pc::machine {

std::unique_ptr<VideoOut> open_video(const std::string& path, const VideoShape& shape, std::string& reason) {
#ifdef VANTU_PLUGIN_DIR
  const char* installed = VANTU_PLUGIN_DIR;
#else
  const char* installed = nullptr;
#endif
  void* entry = program_module_entry(kVideoPluginFile, installed, kVideoPluginEntry, "the video encoder", reason);
  if (!entry) return nullptr;
  using Open = VideoOut* (*)(const std::string&, const VideoShape&, std::string&);
  return std::unique_ptr<VideoOut>(reinterpret_cast<Open>(entry)(path, shape, reason));
}

bool video_built() { return true; }

}  // namespace pc::machine
