// The lossless video's encoders, one frame each at a time on threads of their own: FFV1
// codes every frame alone (each one a key frame) and encoders opened alike write the same
// stream header, so frames coded side by side by several of them make one stream. The
// packets come back in the frames' order; a picture that stays is its frame's packet again.
// Part of the video module (FFmpeg's types).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace pc::machine {

class LosslessPool {
 public:
  LosslessPool() = default;
  LosslessPool(const LosslessPool&) = delete;
  LosslessPool& operator=(const LosslessPool&) = delete;
  ~LosslessPool();

  // Takes the encoders (opened alike, for width x height BGR0 frames) and starts a thread
  // for each; at most max_in_flight frames wait or are coded at once.
  void start(std::vector<AVCodecContext*> encoders, int width, int height, int max_in_flight);

  // The next frame: its pixels (0xRRGGBB, copied) at pts; waits while too many are coded.
  void encode(const std::uint32_t* rgb, std::int64_t pts);
  // The next frame is the frame before again, at pts.
  void repeat(std::int64_t pts);
  // Hands the packets ready in the frames' order to write (on the caller's thread); with
  // all, waits for every frame. False once write or an encoder has failed.
  bool drain(const std::function<bool(AVPacket*)>& write, bool all);

  bool failed() const;
  std::string failure() const;

 private:
  struct Slot {
    std::int64_t pts = 0;
    bool repeat = false;
    bool done = false;
    AVPacket* packet = nullptr;  // the frame's packet once coded (the pool's own)
  };
  struct Job {
    Slot* slot = nullptr;
    std::vector<std::uint32_t> pixels;
  };
  void work(AVCodecContext* encoder);
  void stop();

  int width_ = 0, height_ = 0;
  std::size_t max_in_flight_ = 1;
  std::vector<AVCodecContext*> encoders_;
  std::vector<std::thread> threads_;
  mutable std::mutex mutex_;
  std::condition_variable work_ready_, work_done_;
  std::deque<std::unique_ptr<Slot>> slots_;        // in the frames' order, until written
  std::deque<Job> jobs_;                           // frames waiting for an encoder
  std::vector<std::vector<std::uint32_t>> spare_;  // pixel buffers to use again
  std::size_t in_flight_ = 0;                      // frames queued or being coded
  AVPacket* last_written_ = nullptr;               // the packet a repeat writes again
  bool stopping_ = false;
  std::string failure_;
};

}  // namespace pc::machine
