/*
 * Plays a video by comparing a running clock with the presentation time of the next decoded frame.
 * prepare opens the file and draws the first frame before it marks the player prepared; update
 * then feeds elapsed time to advance, which decodes at most one frame ahead and draws it once the
 * clock reaches it. _pending and _atEnd carry that look-ahead between calls. Failures end in fail,
 * which closes the decoder.
 */
#include "engine/media/VideoPlayer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/MediaFile.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Frames drawn by one advance at most: after a stall the video jumps rather than racing.
constexpr int MAX_FRAMES_PER_ADVANCE = 8;
}  // namespace

TW_REGISTER(VideoPlayer) {
  r.field("url", &VideoPlayer::url);
  r.field("playbackSpeed", &VideoPlayer::playbackSpeed);
  r.field("isLooping", &VideoPlayer::isLooping);
  r.field("prepareCompleted", &VideoPlayer::prepareCompleted);
  r.field("loopPointReached", &VideoPlayer::loopPointReached);
  r.method("prepare", &VideoPlayer::prepare);
  r.method("play", &VideoPlayer::play);
  r.method("pause", &VideoPlayer::pause);
  r.method("stop", &VideoPlayer::stop);
}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::update() {
  if (_playing) advance(Time::unscaledDeltaTime());
}

void VideoPlayer::onDestroy() { stop(); }

// The state is settled before errorReceived is raised, so a handler sees a player neither playing
// nor prepared, and a later play() prepares again.
bool VideoPlayer::fail(const std::string& why) {
  _error = why;
  _playing = false;
  _prepared = false;
  _decoder.close();
  Log::warning("VideoPlayer: " + why);
  errorReceived.invoke(why);
  return false;
}

bool VideoPlayer::prepare() {
  _decoder.close();
  _prepared = _playing = _pending = _atEnd = false;
  _frame = -1;
  _time = _clock = 0;
  _error.clear();
  std::optional<std::string> path = mediaFilePath(url);
  if (!path) return fail("no video file at '" + url + "'");
  if (!_decoder.open(*path)) return fail(_decoder.error());
  if (!_decoder.nextFrame())
    return fail(_decoder.error().empty() ? "video '" + url + "' has no frames" : _decoder.error());
  _frame = 0;
  _time = _decoder.frameTime();
  draw();
  // draw returns nothing; a failed conversion shows only in _error, which was cleared above.
  if (!_error.empty()) return false;
  _prepared = true;
  prepareCompleted.invoke();
  return true;
}

void VideoPlayer::play() {
  if (!_prepared && !prepare()) return;
  _playing = true;
}

void VideoPlayer::pause() { _playing = false; }

void VideoPlayer::stop() {
  _playing = _prepared = _pending = _atEnd = false;
  _frame = -1;
  _time = _clock = 0;
  _decoder.close();
}

int VideoPlayer::width() const { return _decoder.width(); }
int VideoPlayer::height() const { return _decoder.height(); }

std::shared_ptr<Texture> VideoPlayer::texture() const { return targetTexture ? targetTexture : _ownTexture; }

void VideoPlayer::advance(float seconds) {
  if (!_playing || !(seconds > 0) || !(playbackSpeed > 0)) return;
  _clock += double(seconds) * double(playbackSpeed);
  for (int drawn = 0; _playing;) {
    if (!_pending && !_atEnd) {
      if (_decoder.nextFrame()) {
        _pending = true;
      } else if (!_decoder.error().empty()) {
        fail(_decoder.error());
        return;
      } else {
        _atEnd = true;
      }
    }
    if (_atEnd) {
      // The last frame shows for one frame's time before the pass ends.
      if (_clock >= _time + 1.0 / _decoder.frameRate()) finishPass();
      else break;
      continue;
    }
    // An early frame stays in the decoder with _pending set, so the next advance tests it again
    // instead of decoding past it.
    if (_decoder.frameTime() > _clock) break;
    _pending = false;
    ++_frame;
    _time = _decoder.frameTime();
    draw();
    if (++drawn == MAX_FRAMES_PER_ADVANCE) {
      // Drops the backlog: at 25 frames per second, a 1 s stall after the frame at 0 draws up to
      // 0.32 s and forgets the other 0.68 s.
      _clock = _time;
      break;
    }
  }
}

void VideoPlayer::finishPass() {
  // A looping video keeps the time past the end, so that passes do not drift.
  const double over = std::max(0.0, _clock - (_time + 1.0 / _decoder.frameRate()));
  _atEnd = _pending = false;
  _frame = -1;
  _time = 0;
  // With the clock at 4.03 s and the pass ending at 4.00 s, a looping video starts its next pass
  // at 0.03 s.
  _clock = isLooping ? over : 0;
  if (!_decoder.rewind()) {
    fail(_decoder.error());
    return;
  }
  // Cleared before the event, so a loopPointReached handler can call play() to run the rewound
  // video again.
  if (!isLooping) _playing = false;
  loopPointReached.invoke();
}

void VideoPlayer::draw() {
  std::shared_ptr<Texture> target = targetTexture;
  if (!target) {
    if (!_ownTexture || _ownTexture->width() != _decoder.width() || _ownTexture->height() != _decoder.height()) {
      _ownTexture = std::make_shared<Texture>(_decoder.width(), _decoder.height());
      _ownTexture->name = url;
    }
    target = _ownTexture;
  }
  if (!_decoder.convert(target->width(), target->height(), _pixels)) {
    fail(_decoder.error());
    return;
  }
  std::vector<uint8_t>& pixels = target->mutablePixels();
  if (pixels.size() == _pixels.size()) std::memcpy(pixels.data(), _pixels.data(), _pixels.size());
  target->markChanged();
}

}  // namespace engine
