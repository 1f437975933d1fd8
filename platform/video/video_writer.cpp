// The video file made with FFmpeg's libraries: the encoders for each kind, the container,
// and the bytes written through the run's output file (a regular file whole at the end,
// a FIFO or a device as it goes, so an MP4 into a FIFO is a fragmented one).
#include "video/video_out.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "files/output_path.h"
#include "video/lossless_pool.h"

namespace pc::machine {
namespace {

// The encoders' settings, chosen for speed at a sound quality (the README names them).
struct KindSettings {
  const char* muxer;
  const char* video_codec;
  AVPixelFormat pixels;
  const char* audio_codec;
  AVSampleFormat samples;
  std::int64_t audio_bit_rate;
};

KindSettings settings_for(VideoKind kind) {
  switch (kind) {
    case VideoKind::webm: return {"webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, "libopus", AV_SAMPLE_FMT_S16, 96'000};
    case VideoKind::mp4: return {"mp4", "libx264", AV_PIX_FMT_YUV420P, "aac", AV_SAMPLE_FMT_FLTP, 128'000};
    case VideoKind::lossless: return {"matroska", "ffv1", AV_PIX_FMT_BGR0, "flac", AV_SAMPLE_FMT_S16, 0};
  }
  return {};
}

// Rows converted to the encoder's colours at a time: the picture's changed rows are
// converted in strips this high (every picture height is a whole number of them).
constexpr int kStripRows = 16;
// A key frame at least this often, in frames (about five seconds), so a player can seek.
constexpr int kKeyFrameFrames = 300;
constexpr int kIoBufferBytes = 256 * 1024;
// The most the lossless kind's frames waiting for its encoders may hold.
constexpr std::size_t kPoolBytes = 128u * 1024 * 1024;

std::string av_text(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, buf, sizeof buf);
  return buf;
}

int encoder_threads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

class FfmpegVideo final : public VideoOut {
 public:
  ~FfmpegVideo() override { release(); }

  bool open(const std::string& path, const VideoShape& shape, std::string& reason);

  void add_frame(const std::uint32_t* rgb, int first_changed, int last_changed) override;
  void add_sound(const std::int16_t* samples, std::size_t count) override;
  bool ok() const override { return !failed_ && file_.ok() && !(pool_ && pool_->failed()); }
  bool finish(std::string& error) override;

 private:
  bool fail(const std::string& what, int err) {
    if (!failed_) failure_ = what + (err != 0 ? ": " + av_text(err) : "");
    failed_ = true;
    return false;
  }
  bool open_video_stream(const KindSettings& k, const VideoShape& shape, std::string& reason);
  AVCodecContext* open_video_codec(const AVCodec* codec, const KindSettings& k, const VideoShape& shape, int threads,
                                   std::string& reason);
  bool start_lossless_pool(const AVCodec* codec, const KindSettings& k, const VideoShape& shape, std::string& reason);
  // The pool's packets ready in order into the container (with all, every one).
  bool write_pool_packets(bool all);
  bool open_audio_stream(const KindSettings& k, const VideoShape& shape, std::string& reason);
  void convert_rows(const std::uint32_t* rgb, int first, int last);
  bool send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame);
  bool write_packet(AVPacket* packet, AVCodecContext* codec, AVStream* stream);
  bool send_audio_frame(std::size_t count);
  void release();

  static int write_bytes(void* opaque, std::uint8_t* data, int size);
  static std::int64_t seek_bytes(void* opaque, std::int64_t offset, int whence);

  VideoShape shape_;
  OutputFile file_;
  bool seekable_ = false;
  AVFormatContext* format_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVStream* video_stream_ = nullptr;
  AVStream* audio_stream_ = nullptr;
  AVFrame* picture_ = nullptr;
  AVFrame* sound_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* strip_to_yuv_ = nullptr;
  // The lossless kind's encoders, whole frames side by side.
  std::unique_ptr<LosslessPool> pool_;
  std::int64_t frames_ = 0;
  std::int64_t samples_sent_ = 0;
  std::vector<std::int16_t> waiting_samples_;
  bool header_written_ = false;
  bool failed_ = false;
  std::string failure_;
};

int FfmpegVideo::write_bytes(void* opaque, std::uint8_t* data, int size) {
  auto* self = static_cast<FfmpegVideo*>(opaque);
  self->file_.write(data, static_cast<std::size_t>(size));
  return self->file_.ok() ? size : AVERROR(EIO);
}

std::int64_t FfmpegVideo::seek_bytes(void* opaque, std::int64_t offset, int whence) {
  auto* self = static_cast<FfmpegVideo*>(opaque);
  if (whence & AVSEEK_SIZE) return AVERROR(ENOSYS);
  return self->file_.seek(offset, whence & ~AVSEEK_FORCE);
}

bool FfmpegVideo::open(const std::string& path, const VideoShape& shape, std::string& reason) {
  shape_ = shape;
  const KindSettings k = settings_for(shape.kind);
  av_log_set_level(AV_LOG_ERROR);
  int err = avformat_alloc_output_context2(&format_, nullptr, k.muxer, nullptr);
  if (err < 0 || format_ == nullptr) {
    reason = std::string("no ") + k.muxer + " container in this FFmpeg: " + av_text(err);
    return false;
  }
  if (!open_video_stream(k, shape, reason) || !open_audio_stream(k, shape, reason)) return false;

  // The file last: a FIFO's open waits for its reader, and nothing above can then fail.
  if (!file_.open(path, OutputFile::Way::whole, reason)) return false;
  seekable_ = file_.seekable();
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  io_ = avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &FfmpegVideo::write_bytes,
                           seekable_ ? &FfmpegVideo::seek_bytes : nullptr);
  if (io_ == nullptr) {
    av_free(buffer);
    reason = "out of memory";
    return false;
  }
  io_->seekable = seekable_ ? AVIO_SEEKABLE_NORMAL : 0;
  format_->pb = io_;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;

  AVDictionary* options = nullptr;
  // A file read as it is written (a FIFO) cannot have its index written back at the
  // start: an MP4 goes in fragments, each with its own index.
  if (shape.kind == VideoKind::mp4 && !seekable_)
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
  err = avformat_write_header(format_, &options);
  av_dict_free(&options);
  if (err < 0) {
    reason = file_.ok() ? "the container's header: " + av_text(err) : std::string(std::strerror(EIO));
    return false;
  }
  header_written_ = true;
  packet_ = av_packet_alloc();
  if (packet_ == nullptr) {
    reason = "out of memory";
    return false;
  }
  return true;
}

AVCodecContext* FfmpegVideo::open_video_codec(const AVCodec* codec, const KindSettings& k, const VideoShape& shape,
                                              int threads, std::string& reason) {
  AVCodecContext* video = avcodec_alloc_context3(codec);
  video->width = shape.width;
  video->height = shape.height;
  video->time_base = AVRational{shape.rate_den, shape.rate_num};
  video->framerate = AVRational{shape.rate_num, shape.rate_den};
  video->pix_fmt = k.pixels;
  video->thread_count = threads;
  if (k.pixels == AV_PIX_FMT_YUV420P) {
    // The colours as a player assumes for pictures of this size, said in the file too.
    video->colorspace = AVCOL_SPC_BT709;
    video->color_primaries = AVCOL_PRI_BT709;
    video->color_trc = AVCOL_TRC_BT709;
    video->color_range = AVCOL_RANGE_MPEG;
  }
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  switch (shape.kind) {
    case VideoKind::webm:
      // libvpx's real-time mode at its fastest speed, tuned for pictures of flat colours
      // (a third smaller at the same speed), four columns of tiles and their rows on
      // several threads, constant quality, no frames held back to look ahead.
      video->gop_size = kKeyFrameFrames;
      video->bit_rate = 0;
      av_dict_set(&options, "deadline", "realtime", 0);
      av_dict_set(&options, "cpu-used", "8", 0);
      av_dict_set(&options, "tune-content", "screen", 0);
      av_dict_set(&options, "row-mt", "1", 0);
      av_dict_set(&options, "tile-columns", "2", 0);
      av_dict_set(&options, "lag-in-frames", "0", 0);
      av_dict_set(&options, "crf", "32", 0);
      break;
    case VideoKind::mp4:
      video->gop_size = kKeyFrameFrames;
      av_dict_set(&options, "preset", "veryfast", 0);
      av_dict_set(&options, "crf", "20", 0);
      break;
    case VideoKind::lossless:
      // Every frame a key frame (it stands alone, so a still picture repeats its packet),
      // in 16 slices, each with its checksum; Golomb-Rice codes, half again as fast as
      // the range coder for a file twice the size.
      video->gop_size = 1;
      video->thread_type = FF_THREAD_SLICE;
      av_dict_set(&options, "level", "3", 0);
      av_dict_set(&options, "coder", "rice", 0);
      av_dict_set(&options, "slices", "16", 0);
      av_dict_set(&options, "slicecrc", "1", 0);
      break;
  }
  const int err = avcodec_open2(video, codec, &options);
  av_dict_free(&options);
  if (err < 0) {
    reason = std::string("the ") + k.video_codec + " encoder: " + av_text(err);
    avcodec_free_context(&video);
  }
  return video;
}

bool FfmpegVideo::open_video_stream(const KindSettings& k, const VideoShape& shape, std::string& reason) {
  const AVCodec* codec = avcodec_find_encoder_by_name(k.video_codec);
  if (codec == nullptr) {
    reason = std::string("no ") + k.video_codec + " encoder in this FFmpeg";
    return false;
  }
  // The lossless kind codes in its pool: its first encoder only gives the stream its header.
  video_ = open_video_codec(codec, k, shape, shape.kind == VideoKind::lossless ? 1 : encoder_threads(), reason);
  if (video_ == nullptr) return false;
  if (shape.kind == VideoKind::lossless && !start_lossless_pool(codec, k, shape, reason)) return false;
  video_stream_ = avformat_new_stream(format_, nullptr);
  if (video_stream_ == nullptr || avcodec_parameters_from_context(video_stream_->codecpar, video_) < 0) {
    reason = "out of memory";
    return false;
  }
  video_stream_->time_base = video_->time_base;
  video_stream_->avg_frame_rate = video_->framerate;
  video_stream_->r_frame_rate = video_->framerate;

  picture_ = av_frame_alloc();
  if (picture_ == nullptr) {
    reason = "out of memory";
    return false;
  }
  picture_->format = k.pixels;
  picture_->width = shape.width;
  picture_->height = shape.height;
  if (av_frame_get_buffer(picture_, 0) < 0) {
    reason = "out of memory";
    return false;
  }
  if (k.pixels == AV_PIX_FMT_YUV420P) {
    strip_to_yuv_ = sws_getContext(shape.width, kStripRows, AV_PIX_FMT_BGR0, shape.width, kStripRows,
                                   AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    if (strip_to_yuv_ == nullptr) {
      reason = "no colour conversion to YUV";
      return false;
    }
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(strip_to_yuv_, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  }
  return true;
}

bool FfmpegVideo::start_lossless_pool(const AVCodec* codec, const KindSettings& k, const VideoShape& shape,
                                      std::string& reason) {
  // One encoder a thread, each coding whole frames; they must write the same header as
  // the stream's, or their frames would not be one stream's.
  const int count = encoder_threads();
  std::vector<AVCodecContext*> encoders;
  auto release_all = [&] {
    for (AVCodecContext*& e : encoders) avcodec_free_context(&e);
  };
  for (int n = 0; n < count; ++n) {
    AVCodecContext* e = open_video_codec(codec, k, shape, 1, reason);
    if (e == nullptr) {
      release_all();
      return false;
    }
    encoders.push_back(e);
    if (e->extradata_size != video_->extradata_size ||
        (e->extradata_size > 0 && std::memcmp(e->extradata, video_->extradata, e->extradata_size) != 0)) {
      release_all();
      reason = "the ffv1 encoders do not write one header";
      return false;
    }
  }
  // Two frames waiting for each encoder, within a bound of memory for the big sizes.
  const std::size_t frame_bytes = static_cast<std::size_t>(shape.width) * static_cast<std::size_t>(shape.height) * 4;
  const int by_memory = static_cast<int>(kPoolBytes / frame_bytes);
  pool_ = std::make_unique<LosslessPool>();
  pool_->start(std::move(encoders), shape.width, shape.height, std::max(2, std::min(2 * count, by_memory)));
  return true;
}

bool FfmpegVideo::open_audio_stream(const KindSettings& k, const VideoShape& shape, std::string& reason) {
  const AVCodec* codec = avcodec_find_encoder_by_name(k.audio_codec);
  if (codec == nullptr) {
    reason = std::string("no ") + k.audio_codec + " encoder in this FFmpeg";
    return false;
  }
  audio_ = avcodec_alloc_context3(codec);
  audio_->sample_fmt = k.samples;
  audio_->sample_rate = shape.sample_rate_hz;
  av_channel_layout_default(&audio_->ch_layout, 1);
  audio_->time_base = AVRational{1, shape.sample_rate_hz};
  if (k.audio_bit_rate > 0) audio_->bit_rate = k.audio_bit_rate;
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int err = avcodec_open2(audio_, codec, nullptr);
  if (err < 0) {
    reason = std::string("the ") + k.audio_codec + " encoder: " + av_text(err);
    return false;
  }
  audio_stream_ = avformat_new_stream(format_, nullptr);
  if (audio_stream_ == nullptr || avcodec_parameters_from_context(audio_stream_->codecpar, audio_) < 0) {
    reason = "out of memory";
    return false;
  }
  audio_stream_->time_base = audio_->time_base;
  sound_ = av_frame_alloc();
  if (sound_ == nullptr) {
    reason = "out of memory";
    return false;
  }
  sound_->format = k.samples;
  sound_->sample_rate = shape.sample_rate_hz;
  av_channel_layout_default(&sound_->ch_layout, 1);
  // An encoder that takes any number of samples (FLAC) is given a few thousand at a time.
  sound_->nb_samples = audio_->frame_size > 0 ? audio_->frame_size : 4096;
  if (av_frame_get_buffer(sound_, 0) < 0) {
    reason = "out of memory";
    return false;
  }
  return true;
}

void FfmpegVideo::convert_rows(const std::uint32_t* rgb, int first, int last) {
  const int w = shape_.width;
  const int src_stride[1] = {w * 4};
  for (int s = first / kStripRows * kStripRows; s <= last; s += kStripRows) {
    const std::uint8_t* src[1] = {reinterpret_cast<const std::uint8_t*>(rgb + static_cast<std::ptrdiff_t>(s) * w)};
    std::uint8_t* dst[3] = {picture_->data[0] + static_cast<std::ptrdiff_t>(s) * picture_->linesize[0],
                            picture_->data[1] + static_cast<std::ptrdiff_t>(s / 2) * picture_->linesize[1],
                            picture_->data[2] + static_cast<std::ptrdiff_t>(s / 2) * picture_->linesize[2]};
    sws_scale(strip_to_yuv_, src, src_stride, 0, kStripRows, dst, picture_->linesize);
  }
}

void FfmpegVideo::add_frame(const std::uint32_t* rgb, int first_changed, int last_changed) {
  if (!ok()) return;
  const bool same = first_changed > last_changed;
  if (pool_) {
    if (same && frames_ > 0) {
      pool_->repeat(frames_++);
    } else {
      pool_->encode(rgb, frames_++);
    }
    write_pool_packets(false);
    return;
  }
  // The encoder may still hold the frame it was given last: then it gets a copy.
  if (const int err = av_frame_make_writable(picture_); err < 0) {
    fail("the picture", err);
    return;
  }
  if (frames_ == 0) {
    first_changed = 0;
    last_changed = shape_.height - 1;
  }
  if (!same) convert_rows(rgb, std::max(first_changed, 0), std::min(last_changed, shape_.height - 1));
  picture_->pts = frames_++;
  send(video_, video_stream_, picture_);
}

bool FfmpegVideo::write_pool_packets(bool all) {
  if (pool_->drain([this](AVPacket* p) { return write_packet(p, video_, video_stream_); }, all)) return true;
  if (!failed_) fail(pool_->failed() ? pool_->failure() : "the container", 0);
  return false;
}

bool FfmpegVideo::send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
  int err = avcodec_send_frame(codec, frame);
  if (err < 0) return fail(std::string("the ") + codec->codec->name + " encoder", err);
  while ((err = avcodec_receive_packet(codec, packet_)) >= 0) {
    if (!write_packet(packet_, codec, stream)) return false;
  }
  if (err != AVERROR(EAGAIN) && err != AVERROR_EOF) return fail(std::string("the ") + codec->codec->name + " encoder", err);
  return true;
}

bool FfmpegVideo::write_packet(AVPacket* packet, AVCodecContext* codec, AVStream* stream) {
  av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
  packet->stream_index = stream->index;
  const int err = av_interleaved_write_frame(format_, packet);
  if (err < 0) return fail("the container", err);
  return true;
}

bool FfmpegVideo::send_audio_frame(std::size_t count) {
  if (const int err = av_frame_make_writable(sound_); err < 0) return fail("the sound", err);
  sound_->nb_samples = static_cast<int>(count);
  if (audio_->sample_fmt == AV_SAMPLE_FMT_FLTP) {
    auto* out = reinterpret_cast<float*>(sound_->data[0]);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(waiting_samples_[i]) / 32768.0f;
  } else {
    std::memcpy(sound_->data[0], waiting_samples_.data(), count * sizeof(std::int16_t));
  }
  sound_->pts = samples_sent_;
  samples_sent_ += static_cast<std::int64_t>(count);
  waiting_samples_.erase(waiting_samples_.begin(), waiting_samples_.begin() + static_cast<std::ptrdiff_t>(count));
  return send(audio_, audio_stream_, sound_);
}

void FfmpegVideo::add_sound(const std::int16_t* samples, std::size_t count) {
  if (!ok()) return;
  waiting_samples_.insert(waiting_samples_.end(), samples, samples + count);
  const auto frame = static_cast<std::size_t>(audio_->frame_size > 0 ? audio_->frame_size : 4096);
  while (waiting_samples_.size() >= frame && ok()) send_audio_frame(frame);
}

bool FfmpegVideo::finish(std::string& error) {
  if (ok() && !waiting_samples_.empty()) {
    // The last samples: a shorter frame where the encoder takes one, else padded with
    // silence (the track is then a few milliseconds longer than the run).
    const bool shorter = (audio_->codec->capabilities &
                          (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) != 0;
    std::size_t count = waiting_samples_.size();
    if (!shorter && audio_->frame_size > 0) {
      waiting_samples_.resize(static_cast<std::size_t>(audio_->frame_size), 0);
      count = waiting_samples_.size();
    }
    send_audio_frame(count);
  }
  if (ok() && pool_) write_pool_packets(true);
  if (ok() && !pool_) send(video_, video_stream_, nullptr);
  if (ok()) send(audio_, audio_stream_, nullptr);
  if (ok() && header_written_) {
    if (const int err = av_write_trailer(format_); err < 0) fail("the container's end", err);
  }
  if (io_ != nullptr) avio_flush(io_);
  std::string why;
  if (!file_.ok() || failed_) {
    // The disk's own reason when a write failed; the encoder's otherwise.
    if (!file_.ok() && !file_.commit(why)) {
      error = why;
    } else {
      file_.abandon();
      error = failure_;
    }
    release();
    return false;
  }
  release();
  if (!file_.commit(why)) {
    error = why;
    return false;
  }
  return true;
}

void FfmpegVideo::release() {
  pool_.reset();
  if (io_ != nullptr) {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  if (format_ != nullptr) {
    format_->pb = nullptr;
    avformat_free_context(format_);
    format_ = nullptr;
  }
  avcodec_free_context(&video_);
  avcodec_free_context(&audio_);
  av_frame_free(&picture_);
  av_frame_free(&sound_);
  av_packet_free(&packet_);
  sws_freeContext(strip_to_yuv_);
  strip_to_yuv_ = nullptr;
}

}  // namespace

// The module's entry point (kVideoPluginEntry): the program's open_video calls it.
extern "C" VideoOut* vantu6_open_video(const std::string& path, const VideoShape& shape, std::string& reason) {
  auto video = std::make_unique<FfmpegVideo>();
  if (!video->open(path, shape, reason)) return nullptr;
  return video.release();
}

}  // namespace pc::machine
