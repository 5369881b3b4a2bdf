#pragma once
// Plays an animated GIF into a raw UI image: `initialize` decodes the file named by
// `fileName`, shows its first frame in the image's texture and raises `onReady`; while playing,
// each frame shows for its own delay (on unscaled time, so that it runs while the game is
// paused) and the animation repeats as often as the file says. A file that does not decode
// leaves the image as it was, logs the reason and keeps it in error().
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/media/GifDecoder.h"
#include "engine/ui/RawImage.h"

namespace engine {

class Texture;

class GifPlayer : public Behaviour {
  TW_CLASS(GifPlayer, Behaviour)
public:
  // "file://" and an absolute path (a downloaded file), or a path in the content folder.
  std::string fileName;
  // Starts playing as soon as initialize has decoded the file.
  bool autoPlay = false;
  // The image drawn into; the object's own raw image when not set.
  Ref<RawImage> image;
  // Raised after each successful initialize, once the first frame shows.
  Event<> onReady;

  void awake() override;
  void update() override;

  // Decodes fileName and shows its first frame; false with a log line when it cannot.
  bool initialize();
  // From the frame shown; nothing before a successful initialize.
  void play();
  void pause();
  // Back to the first frame, not playing.
  void stop();
  // Moves the animation on by `seconds` while playing (update does it each frame).
  void advance(float seconds);

  bool isReady() const { return _animation.has_value(); }
  bool isPlaying() const { return _playing; }
  int frameIndex() const { return _frame; }
  int frameCount() const { return _animation ? int(_animation->frames.size()) : 0; }
  // Passes completed since play started.
  int loopsDone() const { return _loops; }
  // The decoded animation, none before a successful initialize.
  const GifAnimation* animation() const { return _animation ? &*_animation : nullptr; }
  // The texture the frames are drawn into (the image's texture once ready).
  const std::shared_ptr<Texture>& texture() const { return _texture; }
  // Why the last initialize failed; empty after a success.
  const std::string& error() const { return _error; }

private:
  void showFrame(int index);

  std::optional<GifAnimation> _animation;
  std::shared_ptr<Texture> _texture;
  std::string _error;
  bool _playing = false;
  int _frame = 0;
  int _loops = 0;
  float _shownFor = 0;
};

}  // namespace engine
