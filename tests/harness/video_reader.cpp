// Reading a video back with libavformat and libavcodec.
#include "video_reader.h"

#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

namespace harness {
namespace {

// Demuxes a media file and decodes its first-choice video and audio streams into a plain result
// struct. The reader opens the container, sets up one decoder per stream, then feeds packets
// through a shared decode step that hands pictures and sound to separate collectors. Both decoders
// are flushed after the last packet, and only then are the final pictures converted. A failure
// leaves its text in the result's error, which also decides whether the file counts as opened.
std::string av_text(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, buf, sizeof buf);
  return buf;
}

struct Decoder {
  AVCodecContext* ctx = nullptr;
  int stream = -1;
  ~Decoder() { avcodec_free_context(&ctx); }
  // Returning false with error untouched means there is no such stream or no decoder for it; a
  // decoder that fails to start also fills error. The caller tells the two apart by that.
  bool open(AVFormatContext* format, AVMediaType type, std::string& error) {
    const AVCodec* codec = nullptr;
    stream = av_find_best_stream(format, type, -1, -1, &codec, 0);
    if (stream < 0 || codec == nullptr) return false;
    ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, format->streams[stream]->codecpar);
    // Codec parameters carry no time base, so the decoder is told the unit of its packets'
    // timestamps here.
    ctx->pkt_timebase = format->streams[stream]->time_base;
    ctx->thread_count = 0;  // as many as the machine has
    if (const int err = avcodec_open2(ctx, codec, nullptr); err < 0) {
      error = "the decoder: " + av_text(err);
      return false;
    }
    return true;
  }
};

class Reader {
 public:
  Reader(VideoFile& out, const std::set<int>& keep) : out_(out), keep_(keep) {}
  ~Reader() {
    sws_freeContext(sws_);
    av_frame_free(&last_);
    av_frame_free(&before_last_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avformat_close_input(&format_);
  }

  void read(const std::string& path) {
    if (const int err = avformat_open_input(&format_, path.c_str(), nullptr, nullptr); err < 0) {
      out_.error = "cannot open: " + av_text(err);
      return;
    }
    if (const int err = avformat_find_stream_info(format_, nullptr); err < 0) {
      out_.error = "no stream information: " + av_text(err);
      return;
    }
    out_.container = format_->iformat->name;
    if (!video_.open(format_, AVMEDIA_TYPE_VIDEO, out_.error)) {
      if (out_.error.empty()) out_.error = "no video stream";
      return;
    }
    const AVStream* vs = format_->streams[video_.stream];
    out_.video_codec = avcodec_get_name(vs->codecpar->codec_id);
    out_.width = vs->codecpar->width;
    out_.height = vs->codecpar->height;
    // A zero numerator means the average rate is unknown, so the demuxer's estimated base rate
    // stands in.
    const AVRational rate = vs->avg_frame_rate.num != 0 ? vs->avg_frame_rate : vs->r_frame_rate;
    out_.rate_num = rate.num;
    out_.rate_den = rate.den;
    // Sound is optional: without it the stream index stays negative, matching no packet, and ctx
    // stays null, which skips the flush below.
    if (audio_.open(format_, AVMEDIA_TYPE_AUDIO, out_.error)) {
      out_.audio_codec = avcodec_get_name(format_->streams[audio_.stream]->codecpar->codec_id);
      out_.sample_rate_hz = audio_.ctx->sample_rate;
    } else if (!out_.error.empty()) {
      return;
    }
    // The container counts in units of 1/AV_TIME_BASE s, so 2,500,000 becomes 2.5.
    if (format_->duration != AV_NOPTS_VALUE) out_.duration_s = static_cast<double>(format_->duration) / AV_TIME_BASE;
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    while (av_read_frame(format_, packet_) >= 0) {
      if (packet_->stream_index == video_.stream) decode(video_, packet_);
      if (packet_->stream_index == audio_.stream) decode(audio_, packet_);
      av_packet_unref(packet_);
    }
    // A null packet starts draining, which brings out frames the decoder still holds back for
    // reordering or threading.
    decode(video_, nullptr);
    if (audio_.ctx != nullptr) decode(audio_, nullptr);
    // Oldest first; a one-frame video has only last_ set.
    for (AVFrame* f : {before_last_, last_})
      if (f != nullptr) out_.last.push_back(picture_of(f));
    out_.opened = out_.error.empty();
  }

 private:
  void decode(Decoder& d, const AVPacket* packet) {
    // A refused packet sets the error but reading goes on; a refused flush is ignored.
    if (avcodec_send_packet(d.ctx, packet) < 0 && packet != nullptr) {
      out_.error = "a packet the decoder refuses";
      return;
    }
    while (avcodec_receive_frame(d.ctx, frame_) >= 0) {
      if (&d == &video_) {
        take_picture();
      } else {
        take_sound();
      }
      av_frame_unref(frame_);
    }
  }

  void take_picture() {
    const AVRational tb = format_->streams[video_.stream]->time_base;
    const std::int64_t pts = frame_->best_effort_timestamp;
    // Rescaled to whole milliseconds: pts 3000 at 1/90000 gives 33. A frame without a timestamp
    // gets -1.
    out_.frame_pts_ms.push_back(pts == AV_NOPTS_VALUE ? -1 : av_rescale_q(pts, tb, AVRational{1, 1000}));
    // The counter rises only at the end of this method, so here it is the current frame's 0-based
    // number.
    if (keep_.count(out_.frames) > 0) out_.kept.push_back(picture_of(frame_));
    // The last two frames, kept by reference and made pictures at the end.
    std::swap(before_last_, last_);
    // After the swap last_ holds the oldest frame, or null during the first two calls; its shell
    // is emptied and reused.
    if (last_ == nullptr) last_ = av_frame_alloc();
    av_frame_unref(last_);
    av_frame_ref(last_, frame_);
    ++out_.frames;
  }

  std::vector<std::uint32_t> picture_of(const AVFrame* f) {
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(f->width) * static_cast<std::size_t>(f->height));
    // BGR0 puts blue in the lowest byte, so a little-endian word reads 0x00RRGGBB once the filler
    // byte is masked off. The context is rebuilt only when size or format changes.
    sws_ = sws_getCachedContext(sws_, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width, f->height,
                                AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
    std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(rgb.data())};
    const int dst_stride[1] = {f->width * 4};
    sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, dst_stride);
    for (std::uint32_t& p : rgb) p &= 0xFFFFFF;
    return rgb;
  }

  void take_sound() {
    const int n = frame_->nb_samples;
    switch (frame_->format) {
      case AV_SAMPLE_FMT_S16:
      case AV_SAMPLE_FMT_S16P: {
        // Only the first plane is read, one value per sample, which for mono is the same in packed
        // and planar layouts.
        const auto* s = reinterpret_cast<const std::int16_t*>(frame_->data[0]);
        for (int i = 0; i < n; ++i) {
          out_.samples_s16.push_back(s[i]);
          // Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5.
          out_.samples.push_back(static_cast<float>(s[i]) / 32768.0f);
        }
        break;
      }
      case AV_SAMPLE_FMT_FLT:
      case AV_SAMPLE_FMT_FLTP: {
        const auto* s = reinterpret_cast<const float*>(frame_->data[0]);
        out_.samples.insert(out_.samples.end(), s, s + n);
        break;
      }
      default:
        out_.error = "a sample format the reader does not know";
    }
  }

  VideoFile& out_;
  const std::set<int>& keep_;
  AVFormatContext* format_ = nullptr;
  Decoder video_, audio_;
  AVFrame* frame_ = nullptr;
  AVFrame* last_ = nullptr;
  AVFrame* before_last_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
};

}  // namespace

VideoFile read_video(const std::string& path, const std::set<int>& keep) {
  VideoFile out;
  av_log_set_level(AV_LOG_ERROR);
  // The temporary Reader writes into out by reference and frees its FFmpeg objects at the end of
  // this statement.
  Reader(out, keep).read(path);
  return out;
}

}  // namespace harness
