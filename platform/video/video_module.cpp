// The program's side of the video encoder: the module that holds it (and, through it,
// FFmpeg's libraries) is opened only when a run asks for a video.
#include <dlfcn.h>
#include <unistd.h>

#include <vector>

#include "files/program_folder.h"
#include "video/video_out.h"

namespace pc::machine {

std::unique_ptr<VideoOut> open_video(const std::string& path, const VideoShape& shape, std::string& reason) {
  std::vector<std::string> candidates;
  if (const std::string here = program_folder(); !here.empty()) candidates.push_back(here + "/" + kVideoPluginFile);
#ifdef VANTU_PLUGIN_DIR
  candidates.push_back(std::string(VANTU_PLUGIN_DIR) + "/" + kVideoPluginFile);
#endif
  for (const std::string& file : candidates) {
    if (::access(file.c_str(), F_OK) != 0) continue;
    // Kept open for the rest of the process: the encoder's code lives in it.
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* why = ::dlerror();
      reason = "cannot load the video encoder " + file + ": " + (why ? why : "unknown error");
      return nullptr;
    }
    using Open = VideoOut* (*)(const std::string&, const VideoShape&, std::string&);
    auto open = reinterpret_cast<Open>(::dlsym(module, kVideoPluginEntry));
    if (!open) {
      reason = "the video encoder " + file + " has no entry point";
      return nullptr;
    }
    return std::unique_ptr<VideoOut>(open(path, shape, reason));
  }
  reason = "the video encoder (" + std::string(kVideoPluginFile) + ") is not installed";
  return nullptr;
}

bool video_built() { return true; }

}  // namespace pc::machine
