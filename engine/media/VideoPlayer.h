#pragma once
// Plays the video stream of a file into a texture (no sound). `prepare` opens the file, draws
// the first frame and raises `prepareCompleted`; `play` runs the frames on unscaled time at
// `playbackSpeed`. At the end the player stops, rewinds and raises `loopPointReached`, still
// prepared (or goes on from the start with `isLooping`). `stop` lets go of the file. A file that
// does not open or decode raises `errorReceived` with the reason and logs it.
//
// Frames are drawn scaled into `targetTexture` when one is set, else into a texture of the
// video's own size (texture()). Only a playing player decodes: an idle one costs nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/media/VideoDecoder.h"

namespace engine {

class Texture;

class VideoPlayer : public Behaviour {
  TW_CLASS(VideoPlayer, Behaviour)
public:
  // "file://" and an absolute path, or a path in the content folder.
  std::string url;
  // Where frames are drawn; none: a texture of the video's size.
  std::shared_ptr<Texture> targetTexture;
  // Rate of play; 0 or less holds the picture.
  float playbackSpeed = 1.0f;
  bool isLooping = false;

  Event<> prepareCompleted;
  Event<> loopPointReached;
  Event<std::string> errorReceived;

  ~VideoPlayer() override;
  void update() override;
  void onDestroy() override;

  // Opens url and draws its first frame; false (and errorReceived) when it cannot. A prepare
  // while prepared starts over.
  bool prepare();
  // Prepares first when needed.
  void play();
  void pause();
  // Not playing, not prepared, the file let go; the picture stays.
  void stop();
  // Moves a playing video on by `seconds` of real time (update does it each frame).
  void advance(float seconds);

  bool isPrepared() const { return _prepared; }
  bool isPlaying() const { return _playing; }
  // Index of the frame shown, from 0; -1 before the first.
  int64_t frame() const { return _frame; }
  // Seconds into the video of the frame shown.
  double time() const { return _time; }
  int width() const;
  int height() const;
  // The texture frames are drawn into: targetTexture, or the player's own.
  std::shared_ptr<Texture> texture() const;
  // Why the last prepare or frame failed; empty when nothing did.
  const std::string& error() const { return _error; }

private:
  bool fail(const std::string& why);
  void finishPass();
  void draw();

  VideoDecoder _decoder;
  std::shared_ptr<Texture> _ownTexture;
  std::vector<uint8_t> _pixels;
  std::string _error;
  bool _prepared = false;
  bool _playing = false;
  int64_t _frame = -1;
  double _time = 0;   // presentation time of the frame shown
  double _clock = 0;  // seconds played since the start
  bool _pending = false;  // the decoder holds a frame not yet due
  bool _atEnd = false;    // the stream has no frame after the one shown
};

}  // namespace engine
