/*
 * Plays decoded GIF frames by copying them into one texture. initialize must succeed first: it
 * decodes the file, makes or reuses the texture and shows frame 0. From then on update feeds
 * unscaled time to advance, which works out the frame that is due and leaves the copying to
 * showFrame. _frame and _shownFor together hold the position, the latter being the time already
 * spent in the current frame.
 */
#include "engine/media/GifPlayer.h"

#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/MediaFile.h"
#include "engine/platform/FileUtil.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Texture.h"

namespace engine {

TW_REGISTER(GifPlayer) {
  r.field("fileName", &GifPlayer::fileName);
  r.field("autoPlay", &GifPlayer::autoPlay);
  r.field("image", &GifPlayer::image);
  r.field("onReady", &GifPlayer::onReady);
  r.method("initialize", &GifPlayer::initialize);
  r.method("play", &GifPlayer::play);
  r.method("pause", &GifPlayer::pause);
  r.method("stop", &GifPlayer::stop);
}

void GifPlayer::awake() {
  if (!image) image = Ref<RawImage>(gameObject()->getComponent<RawImage>());
}

void GifPlayer::update() {
  if (_playing) advance(Time::unscaledDeltaTime());
}

bool GifPlayer::initialize() {
  // The old animation is dropped before the new file is read, so a failed load leaves the player
  // stopped and not ready.
  _playing = false;
  _frame = 0;
  _loops = 0;
  _shownFor = 0;
  _animation.reset();
  std::optional<std::string> path = mediaFilePath(fileName);
  std::optional<std::vector<uint8_t>> bytes;
  if (path) bytes = FileUtil::readFile(*path);
  if (!bytes) {
    _error = "no file";
  } else {
    _animation = GifDecoder::decode(*bytes, &_error);
  }
  if (!_animation) {
    Log::warning("GifPlayer: cannot play '" + fileName + "': " + _error);
    return false;
  }
  _error.clear();
  // A texture of the animation's size, kept while the size stays, so that a renderer that
  // holds it sees each new frame.
  if (!_texture || _texture->width() != _animation->width || _texture->height() != _animation->height) {
    _texture = std::make_shared<Texture>(_animation->width, _animation->height);
    _texture->name = fileName;
  }
  showFrame(0);
  if (RawImage* raw = image.get()) raw->texture = _texture;
  // Raised after the texture is filled and assigned, so handlers find the first frame in place;
  // autoPlay takes effect only after they return.
  onReady.invoke();
  if (autoPlay) play();
  return true;
}

void GifPlayer::play() {
  if (!_animation) return;
  // Resuming after a pause starts the loop count afresh but keeps the frame and the time spent in
  // it. Calling play while already playing changes nothing.
  if (!_playing) _loops = 0;
  _playing = _animation->frames.size() > 1;
}

void GifPlayer::pause() { _playing = false; }

void GifPlayer::stop() {
  _playing = false;
  _loops = 0;
  _shownFor = 0;
  if (_animation) showFrame(0);
}

void GifPlayer::advance(float seconds) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative steps.
  if (!_playing || !_animation || !(seconds > 0)) return;
  const auto& frames = _animation->frames;
  _shownFor += seconds;
  // A long stall (a hidden window) skips whole passes of an endless animation rather than
  // stepping through them.
  const float pass = _animation->duration();
  // With a pass of 1 s, 5.3 s becomes 0.3 s. Passes skipped this way are not added to _loops.
  if (_animation->loopCount == 0 && _shownFor > 2 * pass) _shownFor = std::fmod(_shownFor, pass);
  int next = _frame;
  // With delays 0.1 and 0.2 and 0.35 s gathered at frame 0, it takes off 0.1 and 0.2, wraps to
  // frame 0, counts one loop and keeps 0.05 s. The decoder's positive delays guarantee that this
  // ends.
  while (_shownFor >= frames[size_t(next)].delay) {
    _shownFor -= frames[size_t(next)].delay;
    if (++next == int(frames.size())) {
      ++_loops;
      if (_animation->loopCount != 0 && _loops >= _animation->loopCount) {
        // The last pass ends on its last frame.
        _playing = false;
        next = int(frames.size()) - 1;
        _shownFor = 0;
        break;
      }
      next = 0;
    }
  }
  if (next != _frame) showFrame(next);
}

// Needs a decoded animation, a texture and a valid index. The pixels are overwritten in place, and
// only then is the texture marked as changed.
void GifPlayer::showFrame(int index) {
  _frame = index;
  const std::vector<uint8_t>& rgba = _animation->frames[size_t(index)].rgba;
  std::vector<uint8_t>& pixels = _texture->mutablePixels();
  if (pixels.size() == rgba.size()) std::memcpy(pixels.data(), rgba.data(), rgba.size());
  _texture->markChanged();
}

}  // namespace engine
