// The video's kind from its file name.
#include "video/video_kind.h"

#include <cctype>

#include "control/shown.h"

namespace pc::machine {
namespace {

// The extension after the last dot of the last component, in lower case ("" if none).
std::string extension_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: in "out.d/run" the dot is at 3 and the slash
  // at 5, so there is no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  // The cast comes first because tolower is undefined for a negative char, which a byte above 127
  // can be.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

// Sets kind only when it returns true and error only when it returns false, so the caller's other
// value stays as it was. The extension alone picks the container; the flag has to agree with it
// and never overrides it.
bool video_kind_for(const std::string& path, bool lossless, VideoKind& kind, std::string& error) {
  const std::string ext = extension_of(path);
  if (ext == "webm" || ext == "mp4") {
    if (lossless) {
      error = "--video-lossless writes a .mkv file (FFV1 and FLAC), not " + shown(path);
      return false;
    }
    kind = ext == "webm" ? VideoKind::webm : VideoKind::mp4;
    return true;
  }
  if (ext == "mkv") {
    if (!lossless) {
      error = "a .mkv video is the lossless one: add --video-lossless, or name the file .webm or .mp4";
      return false;
    }
    kind = VideoKind::lossless;
    return true;
  }
  error = "--video " + shown(path) + ": the name must end in .webm (VP9 and Opus), .mp4 (H.264 and AAC) or .mkv " +
          "(lossless, with --video-lossless)";
  return false;
}

const char* video_kind_name(VideoKind kind) {
  switch (kind) {
    case VideoKind::webm: return "WebM (VP9 and Opus)";
    case VideoKind::mp4: return "MP4 (H.264 and AAC)";
    case VideoKind::lossless: return "Matroska (FFV1 and FLAC)";
  }
  // Reached only by a value outside the three enumerators.
  return "";
}

}  // namespace pc::machine
