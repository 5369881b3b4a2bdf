#pragma once
// Reads the video stream of a file, frame by frame, through FFmpeg's libavformat and
// libavcodec, and converts a decoded frame to RGBA through libswscale. No window is needed.
// FFmpeg stays out of this header.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class VideoDecoder {
public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Opens a file on disk and its best video stream; false with the reason in error().
  bool open(const std::string& path);
  void close();
  bool isOpen() const;

  int width() const;
  int height() const;
  // Frames per second of the stream (25 when the file does not say).
  double frameRate() const;
  // Seconds of the stream; 0 when the file does not say.
  double duration() const;

  // Decodes the next frame; false at the end of the stream (error() empty) or on a damaged
  // stream (error() says why).
  bool nextFrame();
  // Presentation time in seconds of the frame nextFrame decoded, from the stream's start.
  double frameTime() const;
  // Number of frames decoded since open or rewind.
  int64_t framesDecoded() const;
  // The frame nextFrame decoded, scaled to width x height, RGBA8 rows top first into `rgba`
  // (resized to fit); false with the reason in error() when there is no frame.
  bool convert(int width, int height, std::vector<uint8_t>& rgba);
  // Back to the first frame; false with the reason in error().
  bool rewind();

  const std::string& error() const;

private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
