/*
 * Plays one clip at a time by advancing a clock, writing the pose and then running the events
 * passed on the way. play picks a clip and startClip sets the playback state, but no pose is
 * written until evaluate or sample runs. Curve bindings are made on a clip's first sample and kept
 * per clip until rebind drops them. A serial number, raised by each effective start, stop and
 * rewind, goes to the event dispatch along with the time span.
 */
#include "engine/anim/Animation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

namespace engine {

const AnimationClip* Animation::defaultClip() const {
  if (clip) return clip.get();
  return clips.empty() ? nullptr : clips.front().get();
}

std::shared_ptr<const AnimationClip> Animation::findClip(std::string_view name) const {
  if (clip && clip->name == name) return clip;
  for (auto& c : clips)
    if (c && c->name == name) return c;
  return nullptr;
}

bool Animation::play() {
  auto c = clip ? clip : (clips.empty() ? nullptr : clips.front());
  if (!c) {
    Log::warning(cat("Animation: ", gameObject() ? gameObject()->name() : std::string(), ": no clip to play"));
    return false;
  }
  return startClip(std::move(c));
}

bool Animation::play(std::string_view name) {
  auto c = findClip(name);
  if (!c) {
    Log::warning(cat("Animation: ", gameObject() ? gameObject()->name() : std::string(), ": no clip \"", name, "\""));
    return false;
  }
  return startClip(std::move(c));
}

bool Animation::startClip(std::shared_ptr<const AnimationClip> c) {
  // Asking again for the playing clip changes nothing, so repeated calls do not restart it.
  if (_playing && _current == c) return true;
  if (_current != c) _time = 0;
  _current = std::move(c);
  _playing = true;
  // Marks that time zero has not been evaluated yet; the event dispatch is told so.
  _fresh = _time == 0;
  _pendingPlay = true;
  ++_serial;
  return true;
}

void Animation::stop() {
  // _current is kept, so currentClip and sample still work after a stop.
  _playing = false;
  _time = 0;
  ++_serial;
}

void Animation::rewind() {
  _time = 0;
  _fresh = true;
  ++_serial;
}

bool Animation::isPlaying(std::string_view name) const { return _playing && _current && _current->name == name; }

void Animation::addClip(std::shared_ptr<const AnimationClip> c) {
  if (c) clips.push_back(std::move(c));
}

ClipBinding& Animation::bindingFor(const std::shared_ptr<const AnimationClip>& c) {
  for (Bound& b : _bound)
    if (b.clip == c) return b.binding;
  // Adding a clip can move the stored bindings, so a returned reference must not be held across
  // another call.
  _bound.push_back(Bound{c, ClipBinding()});
  return _bound.back().binding;
}

void Animation::sample() {
  if (!_current) return;
  ClipBinding& b = bindingFor(_current);
  if (!b.bound()) b.bind(*_current, gameObject(), "Animation");
  b.sample(*_current, _current->localTime(_time));
}

void Animation::rebind() { _bound.clear(); }

void Animation::onEnable() {
  // The clip test comes first so that a component without clips stays silent instead of logging a
  // failed play.
  if (playAutomatically && !_playing && defaultClip()) play();
}

void Animation::update() { evaluate(Time::deltaTime()); }

void Animation::evaluate(float deltaTime) {
  if (!_playing || !_current) return;
  std::shared_ptr<const AnimationClip> c = _current;  // held while events run
  // The first step after a start advances by nothing, so the opening pose is shown even after a
  // long frame.
  if (_pendingPlay) {
    _pendingPlay = false;
    deltaTime = 0;
  }
  double from = _time;
  _time += double(deltaTime) * speed;
  // Only "once" clips end. At 0.95 in a clip of length 1, a step of 0.1 is cut back to 1.0, so the
  // last pose is hit exactly.
  bool ends = c->wrap == WrapMode::Once && _time >= c->length;
  if (ends) _time = c->length;
  sample();
  bool fresh = _fresh;
  // Cleared before the events run, so a rewind made by a handler can set it again.
  _fresh = false;
  // A false result skips the stop below: if a handler had started another clip, stopping here
  // would end that one.
  if (!dispatchAnimationEvents(*c, this, from, _time, fresh, _serial)) return;
  if (ends) stop();
}

TW_REGISTER(Animation) {
  r.field("clip", &Animation::clip);
  r.field("clips", &Animation::clips);
  r.field("playAutomatically", &Animation::playAutomatically);
  r.field("speed", &Animation::speed);
  // play is overloaded, so its address alone would be ambiguous; the two private wrappers tell the
  // forms apart.
  r.method("play", &Animation::playDefault);
  r.method("playClip", &Animation::playByName);
  r.method("stop", &Animation::stop);
  r.method("rewind", &Animation::rewind);
}

}  // namespace engine
