// The run as a video (--video): a frame at every refresh of the graphics mode in
// virtual time (59.94 Hz, from time 0 to the end of the run), each the picture the
// window would show then, and the speaker's samples, the WAV file's, as its sound. A
// picture made after the last refresh before the end gets one frame more, at the next.
// The headless backend calls it at each refresh and at the end of the run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "speaker/synth.h"
#include "video/video_out.h"
#include "video/video_picture.h"

namespace pc::machine {

class VideoFeed {
 public:
  // Starts the file; false with a message naming the video. From then on the video is
  // a reader of the speaker timeline: the sound is read from it as the run goes.
  bool open(const std::string& path, VideoKind kind, int scale, std::string& error);

  // The virtual time of the next frame (UINT64_MAX once the video has failed or ended).
  std::uint64_t next_frame_ns() const;
  // Virtual time has reached now_ns: the frames of every refresh up to it, each the
  // picture as it stands, and the sound up to where no later tone change can reach.
  void at(std::uint64_t now_ns);
  // The run ended at end_ns: its last frames and sound, and the file put in place. When
  // the picture the run ended with is not the last frame's, one frame more shows it at
  // the next refresh, with silence to that frame's end.
  // False with a message naming the video (a full disk, a reader gone).
  bool finish(std::uint64_t end_ns, std::string& error);

  // Frames written so far.
  std::uint64_t frames() const { return frames_; }

 private:
  void frame_at(std::uint64_t t_ns);
  void sound_until(std::uint64_t samples);
  void silence_until(std::uint64_t samples);

  std::string path_;
  std::unique_ptr<VideoOut> out_;
  std::unique_ptr<VideoPicture> picture_;
  std::optional<SpeakerTimeline::Reader> reader_;
  std::unique_ptr<SpeakerSynth> synth_;
  std::vector<float> rendered_;
  std::vector<std::int16_t> samples_;
  std::uint64_t frames_ = 0;
  std::uint64_t samples_made_ = 0;
};

}  // namespace pc::machine
