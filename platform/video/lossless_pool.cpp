// The lossless video's encoders side by side.
#include "video/lossless_pool.h"

#include <cstring>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

namespace pc::machine {

// Encodes video frames in parallel, one thread for each encoder, and hands the packets out in the
// order the frames came. encode queues a job together with a slot; a worker fills the slot, and
// drain writes slots from the front, so an unfinished one holds back those behind it. The queues,
// the in-flight count, the spare buffers and the failure text are shared under mutex_. start must
// come before encode, and the threads are joined before the packets and encoders they use are
// freed.
LosslessPool::~LosslessPool() {
  stop();
  for (auto& slot : slots_) av_packet_free(&slot->packet);
  av_packet_free(&last_written_);
  for (AVCodecContext*& e : encoders_) avcodec_free_context(&e);
}

void LosslessPool::start(std::vector<AVCodecContext*> encoders, int width, int height, int max_in_flight) {
  // The pool owns the encoders from here on and frees them in its destructor.
  encoders_ = std::move(encoders);
  width_ = width;
  height_ = height;
  // With a limit of 0, encode would wait forever; a negative one would turn into a huge unsigned
  // limit.
  max_in_flight_ = static_cast<std::size_t>(std::max(1, max_in_flight));
  // Started last, since the workers read width_ and height_ without the lock. Any free worker
  // takes the next job, so one encoder may see frames 0, 3 and 4.
  for (AVCodecContext* e : encoders_) threads_.emplace_back([this, e] { work(e); });
}

void LosslessPool::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void LosslessPool::work(AVCodecContext* encoder) {
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  std::string error;
  if (frame == nullptr || packet == nullptr) error = "out of memory";
  if (error.empty()) {
    frame->format = encoder->pix_fmt;
    frame->width = width_;
    frame->height = height_;
    if (av_frame_get_buffer(frame, 0) < 0) error = "out of memory";
  }
  // After an error this worker encodes nothing more but still takes jobs and marks them done, so
  // encode and drain do not wait forever.
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      // Tests the queue, not stopping_, so jobs queued before stop are still finished.
      if (jobs_.empty()) break;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    AVPacket* coded = nullptr;
    // The encoder may still hold a reference to the last frame's buffer; this gives the frame its
    // own before the pixels are overwritten.
    if (error.empty() && av_frame_make_writable(frame) < 0) error = "out of memory";
    if (error.empty()) {
      // The pixels as they are: 0xRRGGBB words are the B, G, R, 0 bytes of BGR0.
      const auto row_bytes = static_cast<std::size_t>(width_) * 4;
      // Copied row by row because linesize may be padded beyond row_bytes.
      for (int y = 0; y < height_; ++y)
        std::memcpy(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
                    job.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_), row_bytes);
      frame->pts = job.slot->pts;
      int err = avcodec_send_frame(encoder, frame);
      if (err >= 0) err = avcodec_receive_packet(encoder, packet);
      if (err >= 0) {
        coded = av_packet_alloc();
        if (coded != nullptr) av_packet_move_ref(coded, packet);
        if (coded == nullptr) error = "out of memory";
      } else {
        // FFV1 gives each frame's packet back at once; one held back is a failure here.
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(err, text, sizeof text);
        error = std::string("the ffv1 encoder: ") + text;
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job.slot->packet = coded;
      job.slot->done = true;
      --in_flight_;
      // Recorded under the same lock as done, so drain sees the failure before it could take the
      // slot with no packet.
      if (!error.empty() && failure_.empty()) failure_ = error;
      spare_.push_back(std::move(job.pixels));
    }
    // Both encode, waiting for room, and drain, waiting for the front slot, sleep on this
    // condition.
    work_done_.notify_all();
  }
  av_packet_free(&packet);
  av_frame_free(&frame);
}

void LosslessPool::encode(const std::uint32_t* rgb, std::int64_t pts) {
  std::vector<std::uint32_t> pixels;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    work_done_.wait(lock, [&] { return in_flight_ < max_in_flight_; });
    if (!spare_.empty()) {
      pixels = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  // Copied outside the lock so workers are not held up; the caller may reuse rgb once encode
  // returns.
  pixels.assign(rgb, rgb + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto slot = std::make_unique<Slot>();
    slot->pts = pts;
    // The raw pointer stays valid when the slot's owner moves into slots_, and drain removes a
    // slot only once it is done.
    jobs_.push_back(Job{slot.get(), std::move(pixels)});
    slots_.push_back(std::move(slot));
    ++in_flight_;
  }
  work_ready_.notify_one();
}

// Needs no worker, so it is done at once and does not count as in flight, but it still waits its
// turn in slots_.
void LosslessPool::repeat(std::int64_t pts) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto slot = std::make_unique<Slot>();
  slot->pts = pts;
  slot->repeat = true;
  slot->done = true;
  slots_.push_back(std::move(slot));
}

// With slots 0 and 2 done and 1 still encoding, all = false writes 0 and returns true; all = true
// waits for 1 and goes on until no slot is left.
bool LosslessPool::drain(const std::function<bool(AVPacket*)>& write, bool all) {
  for (;;) {
    std::unique_ptr<Slot> slot;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!failure_.empty()) return false;
      if (all) work_done_.wait(lock, [&] { return slots_.empty() || slots_.front()->done || !failure_.empty(); });
      if (!failure_.empty()) return false;
      if (slots_.empty() || !slots_.front()->done) return true;
      slot = std::move(slots_.front());
      slots_.pop_front();
    }
    // Written on this thread, in order: a repeat is the packet written just before.
    if (!slot->repeat) {
      av_packet_free(&last_written_);
      last_written_ = slot->packet;
      slot->packet = nullptr;
    }
    if (last_written_ == nullptr) continue;  // nothing coded yet to repeat
    // A clone for each write lets one packet go out under several timestamps: frame 0 repeated at
    // 1 and 2 is written three times, with pts 0, 1 and 2.
    AVPacket* out = av_packet_clone(last_written_);
    if (out == nullptr) {
      std::lock_guard<std::mutex> lock(mutex_);
      failure_ = "out of memory";
      return false;
    }
    out->pts = out->dts = slot->pts;
    out->duration = 1;
    const bool written = write(out);
    av_packet_free(&out);
    if (!written) return false;
  }
}

bool LosslessPool::failed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !failure_.empty();
}

std::string LosslessPool::failure() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

}  // namespace pc::machine
