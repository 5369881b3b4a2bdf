#include "engine/media/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <utility>

namespace engine {

namespace {

constexpr int MAX_SIDE = 8192;

// The game's own videos are AVI, and a RIFF AVI header names its demuxer for certain: opening
// one then skips asking every demuxer FFmpeg has to probe it. Anything else is probed.
const AVInputFormat* knownContainer(const std::string& path) {
  unsigned char head[12] = {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  const ssize_t got = ::read(fd, head, sizeof head);
  ::close(fd);
  if (got != ssize_t(sizeof head) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "AVI ", 4) != 0)
    return nullptr;
  static const AVInputFormat* const avi = av_find_input_format("avi");
  return avi;
}

// What a scaler converts: from the decoded frame's size and format to RGBA of a size.
struct ScalerShape {
  int fromWidth = 0, fromHeight = 0, fromFormat = -1, toWidth = 0, toHeight = 0;
  bool operator==(const ScalerShape&) const = default;
};

// The scalers closed decoders leave behind, for the next decoders on the thread: a video
// prepared again at the same size (an element shown anew opens its file again) takes its scaler
// as it is instead of building its filters again. A few shapes are kept, the oldest let go first.
class SpareScalers {
public:
  ~SpareScalers() {
    for (Spare& s : _spares) sws_freeContext(std::exchange(s.context, nullptr));
  }
  void keep(SwsContext* context, const ScalerShape& shape) {
    if (!context) return;
    Spare& slot = _spares[_next];
    _next = (_next + 1) % KEPT;
    sws_freeContext(slot.context);
    slot = {context, shape};
  }
  // A kept scaler of the shape, or null.
  SwsContext* take(const ScalerShape& shape) {
    for (Spare& s : _spares)
      if (s.context && s.shape == shape) return std::exchange(s.context, nullptr);
    return nullptr;
  }

private:
  static constexpr int KEPT = 4;
  struct Spare {
    SwsContext* context = nullptr;
    ScalerShape shape;
  };
  Spare _spares[KEPT];
  int _next = 0;
};
thread_local SpareScalers spareScalers;

// The buffer starts zeroed and is copied into the returned string, so no pointer to the local
// array escapes.
std::string avError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

struct VideoDecoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* sws = nullptr;
  ScalerShape swsShape;  // what sws was made for
  // The scaler writes into a picture of its own alignment and padding (its vector code may
  // write past the end of a tight row), copied row by row into the caller's pixels.
  uint8_t* scaled[4] = {};
  int scaledStride[4] = {};
  int scaledWidth = 0, scaledHeight = 0;
  int stream = -1;
  bool hasFrame = false;
  // Set once the file has ended and the decoder has been told so; only close and rewind clear it.
  bool draining = false;
  double frameTime = 0;
  int64_t decoded = 0;
  std::string error;

  AVStream* st() const { return format->streams[stream]; }
  double startSeconds() const {
    const AVStream* s = st();
    return s->start_time == AV_NOPTS_VALUE ? 0.0 : double(s->start_time) * av_q2d(s->time_base);
  }
  bool fail(std::string why) {
    error = std::move(why);
    return false;
  }
  void freeScaled() {
    av_freep(&scaled[0]);
    scaledWidth = scaledHeight = 0;
  }
  void close() {
    spareScalers.keep(std::exchange(sws, nullptr), swsShape);
    freeScaled();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    stream = -1;
    hasFrame = draining = false;
    frameTime = 0;
    decoded = 0;
  }
};

VideoDecoder::VideoDecoder() : _impl(std::make_unique<Impl>()) {}
// Needed because Impl has no destructor of its own to free its raw pointers.
VideoDecoder::~VideoDecoder() { _impl->close(); }

bool VideoDecoder::open(const std::string& path) {
  static std::once_flag quiet;
  // Our own messages carry the reason; FFmpeg's would only repeat it on stderr.
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
  Impl& d = *_impl;
  d.close();
  d.error.clear();
  // A file name is only ever a file: no other protocol, and only containers of video, so that
  // a downloaded playlist cannot make the demuxer read other files or the network.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi", 0);
  int r = avformat_open_input(&d.format, ("file:" + path).c_str(), knownContainer(path), &options);
  av_dict_free(&options);
  if (r < 0) {
    d.format = nullptr;
    return d.fail("cannot open video '" + path + "': " + avError(r));
  }
  if ((r = avformat_find_stream_info(d.format, nullptr)) < 0) {
    d.close();
    return d.fail("damaged video '" + path + "': " + avError(r));
  }
  const AVCodec* decoder = nullptr;
  d.stream = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (d.stream < 0 || !decoder) {
    d.close();
    return d.fail("no video stream to decode in '" + path + "'");
  }
  const AVCodecParameters* par = d.format->streams[d.stream]->codecpar;
  if (par->width < 1 || par->height < 1 || par->width > MAX_SIDE || par->height > MAX_SIDE) {
    std::string size = std::to_string(par->width) + "x" + std::to_string(par->height);
    d.close();
    return d.fail("video '" + path + "' of " + size + " is out of range");
  }
  d.codec = avcodec_alloc_context3(decoder);
  d.packet = av_packet_alloc();
  d.frame = av_frame_alloc();
  if (!d.codec || !d.packet || !d.frame) {
    d.close();
    return d.fail("out of memory opening '" + path + "'");
  }
  if ((r = avcodec_parameters_to_context(d.codec, par)) < 0 || (r = avcodec_open2(d.codec, decoder, nullptr)) < 0) {
    d.close();
    return d.fail("cannot decode video '" + path + "': " + avError(r));
  }
  return true;
}

void VideoDecoder::close() { _impl->close(); }
// The codec context serves as the open flag, so every failure in open after its allocation has to
// go through close.
bool VideoDecoder::isOpen() const { return _impl->codec != nullptr; }
int VideoDecoder::width() const { return isOpen() ? _impl->codec->width : 0; }
int VideoDecoder::height() const { return isOpen() ? _impl->codec->height : 0; }

double VideoDecoder::frameRate() const {
  if (!isOpen()) return 0;
  double rate = av_q2d(av_guess_frame_rate(_impl->format, _impl->st(), nullptr));
  // A zero, NaN or implausibly high rate becomes 25, which lets nextFrame divide by the result.
  return rate > 0 && rate < 1000 ? rate : 25.0;
}

double VideoDecoder::duration() const {
  if (!isOpen()) return 0;
  const AVStream* s = _impl->st();
  // The stream's length is in its own time base, the container's in AV_TIME_BASE units. The stream
  // is asked first, and 0 means neither knows.
  if (s->duration != AV_NOPTS_VALUE && s->duration > 0) return double(s->duration) * av_q2d(s->time_base);
  if (_impl->format->duration != AV_NOPTS_VALUE && _impl->format->duration > 0)
    return double(_impl->format->duration) / AV_TIME_BASE;
  return 0;
}

// Asks the decoder for a finished frame first and feeds it another packet only when it wants
// input, since one packet need not yield exactly one frame.
bool VideoDecoder::nextFrame() {
  Impl& d = *_impl;
  d.hasFrame = false;
  if (!isOpen()) return d.fail("no video open");
  d.error.clear();
  for (;;) {
    int r = avcodec_receive_frame(d.codec, d.frame);
    if (r == 0) {
      const int64_t pts = d.frame->best_effort_timestamp;
      // Frames without a time follow the one before at the stream's rate.
      d.frameTime = pts == AV_NOPTS_VALUE ? double(d.decoded) / frameRate()
                                          : double(pts) * av_q2d(d.st()->time_base) - d.startSeconds();
      ++d.decoded;
      d.hasFrame = true;
      return true;
    }
    if (r == AVERROR_EOF) return false;
    if (r != AVERROR(EAGAIN)) return d.fail("damaged video frame: " + avError(r));
    // No input is left to give, so asking again would loop for ever.
    if (d.draining) return false;
    r = av_read_frame(d.format, d.packet);
    if (r == AVERROR_EOF) {
      // The decoder gives up the frames it still holds.
      d.draining = true;
      avcodec_send_packet(d.codec, nullptr);
      continue;
    }
    if (r < 0) return d.fail("cannot read video: " + avError(r));
    // Packets of other streams, such as sound, are skipped. Each packet read is released here
    // either way, as av_read_frame hands over a reference.
    if (d.packet->stream_index == d.stream) r = avcodec_send_packet(d.codec, d.packet);
    av_packet_unref(d.packet);
    if (r < 0 && r != AVERROR(EAGAIN)) return d.fail("damaged video data: " + avError(r));
  }
}

double VideoDecoder::frameTime() const { return _impl->frameTime; }
int64_t VideoDecoder::framesDecoded() const { return _impl->decoded; }

bool VideoDecoder::convert(int width, int height, std::vector<uint8_t>& rgba) {
  Impl& d = *_impl;
  if (!d.hasFrame) return d.fail("no decoded frame");
  if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE)
    return d.fail("cannot scale a frame to " + std::to_string(width) + "x" + std::to_string(height));
  // The scaler is kept while the shape holds. FFmpeg's sws_getCachedContext built the one for
  // this game's RGBA frames anew at every call, for every frame of a playing video.
  const ScalerShape shape{d.frame->width, d.frame->height, d.frame->format, width, height};
  if (!d.sws || d.swsShape != shape) {
    SwsContext* scaler = spareScalers.take(shape);
    if (!scaler)
      scaler = sws_getContext(shape.fromWidth, shape.fromHeight, AVPixelFormat(shape.fromFormat), width, height,
                              AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return d.fail("cannot convert frames of this video");
    spareScalers.keep(std::exchange(d.sws, scaler), d.swsShape);
    d.swsShape = shape;
  }
  if (d.scaledWidth != width || d.scaledHeight != height) {
    d.freeScaled();
    if (av_image_alloc(d.scaled, d.scaledStride, width, height, AV_PIX_FMT_RGBA, 64) < 0)
      return d.fail("out of memory converting a frame");
    d.scaledWidth = width;
    d.scaledHeight = height;
  }
  if (sws_scale(d.sws, d.frame->data, d.frame->linesize, 0, d.frame->height, d.scaled, d.scaledStride) != height)
    return d.fail("cannot convert a frame of this video");
  const size_t row = size_t(width) * 4;
  rgba.resize(row * size_t(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + row * size_t(y), d.scaled[0] + size_t(d.scaledStride[0]) * size_t(y), row);
  return true;
}

bool VideoDecoder::rewind() {
  Impl& d = *_impl;
  if (!isOpen()) return d.fail("no video open");
  const AVStream* s = d.st();
  // The backward flag picks a key frame at or before the start, from which decoding can begin.
  int r = av_seek_frame(d.format, d.stream, s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time, AVSEEK_FLAG_BACKWARD);
  if (r < 0) return d.fail("cannot rewind video: " + avError(r));
  // Discards frames held from before the seek and ends draining; a drained codec takes no packets
  // until it is flushed.
  avcodec_flush_buffers(d.codec);
  // convert fails from here until nextFrame has produced a frame again.
  d.hasFrame = d.draining = false;
  d.frameTime = 0;
  d.decoded = 0;
  d.error.clear();
  return true;
}

const std::string& VideoDecoder::error() const { return _impl->error; }

}  // namespace engine
