/*
 * Runs tweens: timed changes of a transform, a property or a plain number, with delay, easing,
 * loops and callbacks. The factory functions check their target, have the current module's runner
 * create the record, and return a handle that carries only an id. Handle methods look that id up
 * again each time, so they do nothing once the tween has ended. Every frame the runner ages each
 * live tween, reads its start values when the delay is over, applies the eased mix and finishes it
 * after the last pass. Finished records are only marked, and are freed when the outermost advance
 * ends, because callbacks may create or cancel tweens midway.
 */
#include "engine/anim/Tween.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/anim/PropertyAccess.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

enum class Kind { Move, MoveLocal, Scale, RotateZ, Property, Value };

// Float sums of frame times land within this of a tween's end.
constexpr double slack = 1e-6;

// Starts at 1 because id 0 stands for no tween in a handle.
uint64_t nextId = 1;  // shared by every runner, so ids are never reused in a process

}  // namespace

struct TweenData {
  uint64_t id = 0;
  Kind kind = Kind::Value;
  Ref<GameObject> target;
  // Tells a tween made without a target from one whose target has died; the reference is null in
  // both cases.
  bool hasTarget = false;
  PropertyAccess property;
  int channel = -1;  // a Property tween of one channel only (a colour's alpha); -1: all
  int n = 0;         // channels in from/to
  float from[4] = {}, to[4] = {};
  bool readStart = true;   // take `from` from the property when the tween begins
  float rotateBy = 0;      // RotateZ: degrees from the start rotation
  bool rotateToAngle = false;  // RotateZ: `to[0]` is an angle to reach the short way
  Quaternion startRotation;
  float duration = 0, delay = 0;
  Ease ease = Ease::Linear;
  // Passes to run, at least 1, or -1 for endless.
  int loops = 1;
  bool pingPong = false;
  bool unscaled = false;
  // Counts from creation and includes the delay.
  double elapsed = 0;
  bool started = false;
  // Set once by finish; the record stays allocated until the sweep in advance.
  bool dead = false;
  std::function<void()> onComplete;
  std::function<void(float)> onValue;
};

// Owns the tween records. The list holds them by pointer, so a record keeps its address when the
// list grows, and the id map can point at it. The map holds live tweens only, while the list may
// also hold dead ones that wait for the sweep.
class TweenRunner {
public:
  TweenData* make(Kind kind, GameObject* target, float duration) {
    auto t = std::make_unique<TweenData>();
    t->id = nextId++;
    t->kind = kind;
    t->target = target;
    t->hasTarget = target != nullptr;
    // A negative duration becomes 0, which completes on the first advance after the delay unless
    // the loops are endless.
    t->duration = std::max(0.0f, duration);
    TweenData* p = t.get();
    _tweens.push_back(std::move(t));
    _byId.emplace(p->id, p);
    return p;
  }

  TweenData* find(uint64_t id) const {
    auto it = _byId.find(id);
    return it == _byId.end() ? nullptr : it->second;
  }

  // Counted from the map, so dead tweens awaiting the sweep are left out.
  int count() const { return int(_byId.size()); }
  void reserve(int n) {
    _tweens.reserve(size_t(n));
    _byId.reserve(size_t(n));
  }

  // Returns ids rather than pointers, because a caller that runs completions may change the list
  // and free records.
  std::vector<uint64_t> idsOf(const GameObject* obj) const {
    std::vector<uint64_t> ids;
    for (auto& t : _tweens)
      if (!t->dead && t->hasTarget && t->target.get() == obj) ids.push_back(t->id);
    return ids;
  }

  // Ends the tween; its completion runs when asked and its target lives.
  void finish(TweenData* t, bool callComplete) {
    if (t->dead) return;
    // Marked dead and taken out of the map before the callback runs, so a completion that cancels
    // its own tween finds nothing and cannot run twice.
    t->dead = true;
    _byId.erase(t->id);
    // Moved to a local, because a completion that runs outside advance may itself advance the
    // module, which frees this record.
    std::function<void()> fn = std::move(t->onComplete);
    t->onValue = nullptr;
    if (callComplete && fn && (!t->hasTarget || t->target.get())) fn();
  }

  void advance(float dt, float udt) {
    // Counts nested calls: a callback may advance again, and the inner call must not erase entries
    // that the outer loop still indexes.
    ++_advancing;
    // Tweens made by callbacks during this pass wait for the next frame.
    size_t n = _tweens.size();
    for (size_t i = 0; i < n; ++i) {
      // Fetched by index on every turn, since a callback that makes a tween can reallocate the
      // list.
      TweenData* t = _tweens[i].get();
      if (t->dead) continue;
      if (!targetAlive(t)) {
        // A tween whose target is gone ends without its completion.
        finish(t, false);
        continue;
      }
      t->elapsed += t->unscaled ? udt : dt;
      // Time beyond the delay is kept: with a delay of 0.5 and 0.6 elapsed, the tween begins 0.1
      // seconds in.
      if (t->elapsed + slack < t->delay) continue;
      if (!t->started) {
        // Start values are taken now, not at creation, so a delayed tween leaves from wherever the
        // target is by then.
        t->started = true;
        if (!begin(t)) {
          finish(t, false);
          continue;
        }
      }
      bool done = false;
      float f = progress(t, t->elapsed - t->delay, done);
      // The last value is written before the completion runs, so the completion sees the final
      // state. A value callback may cancel the tween here, hence the dead test below.
      apply(t, f);
      if (done && !t->dead) finish(t, true);
    }
    if (--_advancing == 0) std::erase_if(_tweens, [](const std::unique_ptr<TweenData>& t) { return t->dead; });
  }

private:
  static bool targetAlive(const TweenData* t) {
    if (t->hasTarget && !t->target.get()) return false;
    // The component can be destroyed while its object lives on, so a property tween checks both.
    if (t->kind == Kind::Property && !t->property.alive()) return false;
    return true;
  }

  // Takes the start values; false when the target cannot be read any more.
  static bool begin(TweenData* t) {
    // Null only for tweens made without a target, and the cases below that use it are created with
    // one.
    Transform* tr = t->hasTarget ? t->target->transform() : nullptr;
    switch (t->kind) {
      case Kind::Move: store(t->from, tr->position()); break;
      case Kind::MoveLocal: store(t->from, tr->localPosition()); break;
      case Kind::Scale: store(t->from, tr->localScale()); break;
      case Kind::RotateZ:
        t->startRotation = tr->localRotation();
        // The angle is turned into a relative turn once, at the start: from 350 to 10 degrees this
        // is 20, not -340.
        if (t->rotateToAngle) t->rotateBy = Mathf::deltaAngle(t->startRotation.eulerAngles().z, t->to[0]);
        break;
      case Kind::Property:
        if (t->readStart) {
          float cur[PropertyAccess::maxChannels];
          if (!t->property.read(cur)) return false;
          // A one-channel tween keeps its single value in slot 0, whichever channel it drives.
          if (t->channel >= 0) t->from[0] = cur[t->channel];
          else
            for (int i = 0; i < t->n; ++i) t->from[i] = cur[i];
        }
        break;
      case Kind::Value: break;
    }
    return true;
  }

  static void store(float* out, Vector3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
  }

  // The eased fraction at `local` seconds after the start; `done` once every pass ran.
  static float progress(const TweenData* t, double local, bool& done) {
    double pass;
    double s;
    // Without a duration there is nothing to divide by: finite loops jump to the end of the last
    // pass, and endless ones stay at the end value until cancelled.
    if (t->duration <= 0) {
      done = t->loops > 0;
      pass = done ? t->loops - 1 : 0;
      s = 1;
    } else {
      // Whole passes completed. With a duration of 2, local = 2.5 gives pass 1 and s = 0.25, which
      // ping-pong turns into 0.75. The slack keeps a sum just short of the end from costing
      // another frame.
      pass = std::floor((local + slack) / t->duration);
      if (t->loops > 0 && pass >= t->loops) {
        done = true;
        // Stays on the last pass, so its direction decides where the tween stops: two ping-pong
        // loops end on pass 1, backward, at the start value.
        pass = t->loops - 1;
        s = 1;
      } else {
        // The slack can start a pass slightly early, which makes the fraction a little negative;
        // the clamp returns it to 0.
        s = std::clamp((local - pass * t->duration) / t->duration, 0.0, 1.0);
      }
    }
    bool backward = t->pingPong && std::fmod(pass, 2.0) == 1.0;
    // Reversing the time before easing makes the way back retrace the same curve.
    return ease(t->ease, float(backward ? 1.0 - s : s));
  }

  // Gives exactly a at 0 and b at 1 for finite values. Back and elastic easing pass fractions
  // outside 0 to 1, which go beyond the end values.
  static float mix(float a, float b, float f) { return a * (1.0f - f) + b * f; }

  static void apply(TweenData* t, float f) {
    Transform* tr = t->hasTarget ? t->target->transform() : nullptr;
    float v[4];
    // RotateZ leaves n at 0 and works from rotateBy instead.
    for (int i = 0; i < t->n; ++i) v[i] = mix(t->from[i], t->to[i], f);
    switch (t->kind) {
      case Kind::Move: tr->setPosition(Vector3(v[0], v[1], v[2])); break;
      case Kind::MoveLocal: tr->setLocalPosition(Vector3(v[0], v[1], v[2])); break;
      case Kind::Scale: tr->setLocalScale(Vector3(v[0], v[1], v[2])); break;
      // Built from the stored start rotation each time, so rounding does not pile up, and a turn
      // of more than 360 degrees plays in full.
      case Kind::RotateZ: tr->setLocalRotation(t->startRotation * Quaternion::euler(0.0f, 0.0f, t->rotateBy * f)); break;
      case Kind::Property:
        if (t->channel >= 0) {
          // One channel: the others keep whatever they hold now.
          float cur[PropertyAccess::maxChannels];
          if (!t->property.read(cur)) return;
          cur[t->channel] = v[0];
          t->property.write(cur);
        } else {
          t->property.write(v);
        }
        break;
      case Kind::Value:
        if (t->onValue) {
          // Moved out while it runs: the callback may end its own tween.
          auto fn = std::move(t->onValue);
          fn(v[0]);
          // Restored only if the tween still lives and was given no new callback meanwhile. The
          // record can still be touched here because the sweep waits for advance to end.
          if (!t->dead && !t->onValue) t->onValue = std::move(fn);
        }
        break;
    }
  }

  std::vector<std::unique_ptr<TweenData>> _tweens;
  std::unordered_map<uint64_t, TweenData*> _byId;
  int _advancing = 0;
};

namespace {
TweenModule* currentModule = nullptr;
}  // namespace

// ---- TweenModule

TweenModule::TweenModule() : _runner(std::make_unique<TweenRunner>()), _previous(currentModule) {
  // Modules stack: the newest becomes current, and its destructor hands over to the one before.
  currentModule = this;
}

TweenModule::~TweenModule() {
  // A module destroyed while another is current leaves that one in place.
  if (currentModule == this) currentModule = _previous;
}

TweenModule* TweenModule::current() { return currentModule; }

void TweenModule::beginFrame() { advance(Time::deltaTime(), Time::unscaledDeltaTime()); }

void TweenModule::advance(float deltaTime, float unscaledDeltaTime) { _runner->advance(deltaTime, unscaledDeltaTime); }

namespace {

TweenRunner* runner() { return currentModule ? &currentModule->runner() : nullptr; }

// Searches the current module only, so a handle from an earlier module finds nothing while a newer
// one is in charge.
TweenData* findTween(uint64_t id) {
  TweenRunner* r = runner();
  return r && id ? r->find(id) : nullptr;
}

}  // namespace

// ---- Tween

namespace {

// Common entry of the factories: without a module or a needed target it warns and returns null,
// which they pass on as a handle with id 0.
TweenData* start(const char* what, Kind kind, GameObject* obj, float duration, bool needsTarget = true) {
  TweenRunner* r = runner();
  if (!r) {
    Log::warning(cat("Tween: ", what, ": no TweenModule runs, no tween made"));
    return nullptr;
  }
  if (needsTarget && !obj) {
    Log::warning(cat("Tween: ", what, ": no target object"));
    return nullptr;
  }
  return r->make(kind, obj, duration);
}

TweenHandle handleOf(const TweenData* t) {
  TweenHandle h;
  h.id = t ? t->id : 0;
  return h;
}

TweenHandle vectorTween(const char* what, Kind kind, GameObject* obj, Vector3 to, float duration) {
  TweenData* t = start(what, kind, obj, duration);
  if (!t) return {};
  t->n = 3;
  t->to[0] = to.x;
  t->to[1] = to.y;
  t->to[2] = to.z;
  return handleOf(t);
}

bool isFloatKind(FieldKind k) { return k == FieldKind::Float || k == FieldKind::Double; }
bool isColorKind(FieldKind k) { return k == FieldKind::Color; }
bool isVector2Kind(FieldKind k) { return k == FieldKind::Vector2; }

// A property tween, once the property is found (before any tween is made).
TweenHandle propertyTween(const char* what, GameObject* obj, PropertyAccess access, int channel, const float* to,
                          int n, float duration) {
  // The property is already bound at this point, so a failed lookup leaves no half-made tween in
  // the runner.
  TweenData* t = start(what, Kind::Property, obj, duration);
  if (!t) return {};
  t->property = std::move(access);
  t->channel = channel;
  t->n = n;
  for (int i = 0; i < n; ++i) t->to[i] = to[i];
  return handleOf(t);
}

}  // namespace

TweenHandle Tween::move(GameObject* obj, Vector3 to, float duration) {
  return vectorTween("move", Kind::Move, obj, to, duration);
}

TweenHandle Tween::moveLocal(GameObject* obj, Vector3 to, float duration) {
  return vectorTween("moveLocal", Kind::MoveLocal, obj, to, duration);
}

TweenHandle Tween::scale(GameObject* obj, Vector3 to, float duration) {
  return vectorTween("scale", Kind::Scale, obj, to, duration);
}

TweenHandle Tween::rotateZ(GameObject* obj, float degrees, float duration) {
  TweenData* t = start("rotateZ", Kind::RotateZ, obj, duration);
  if (!t) return {};
  // The turn itself is worked out in begin, from the rotation the object has then.
  t->rotateToAngle = true;
  t->to[0] = degrees;
  return handleOf(t);
}

TweenHandle Tween::rotateZBy(GameObject* obj, float degrees, float duration) {
  TweenData* t = start("rotateZBy", Kind::RotateZ, obj, duration);
  if (!t) return {};
  t->rotateBy = degrees;
  return handleOf(t);
}

TweenHandle Tween::anchoredPosition(GameObject* obj, Vector2 to, float duration) {
  PropertyAccess access;
  std::string error;
  if (!obj || !access.bindFirst(obj, "anchoredPosition", isVector2Kind, error)) {
    Log::warning(cat("Tween: anchoredPosition: ", obj ? error : std::string("no target object")));
    return {};
  }
  float v[2] = {to.x, to.y};
  return propertyTween("anchoredPosition", obj, std::move(access), -1, v, 2, duration);
}

TweenHandle Tween::alpha(GameObject* obj, float to, float duration) {
  PropertyAccess access;
  std::string error;
  if (!obj) {
    Log::warning("Tween: alpha: no target object");
    return {};
  }
  // A float "alpha" property on any component is preferred; only if there is none does the tween
  // drive channel 3, the alpha, of a "color".
  if (access.bindFirst(obj, "alpha", isFloatKind, error))
    return propertyTween("alpha", obj, std::move(access), -1, &to, 1, duration);
  if (access.bindFirst(obj, "color", isColorKind, error))
    return propertyTween("alpha", obj, std::move(access), 3, &to, 1, duration);
  Log::warning(cat("Tween: alpha: ", obj->name(), " has no component with an alpha or color property"));
  return {};
}

TweenHandle Tween::color(GameObject* obj, Color to, float duration) {
  PropertyAccess access;
  std::string error;
  if (!obj || !access.bindFirst(obj, "color", isColorKind, error)) {
    Log::warning(cat("Tween: color: ", obj ? error : std::string("no target object")));
    return {};
  }
  float v[4] = {to.r, to.g, to.b, to.a};
  return propertyTween("color", obj, std::move(access), -1, v, 4, duration);
}

TweenHandle Tween::value(GameObject* owner, float from, float to, float duration, std::function<void(float)> fn) {
  // The owner is optional. If one is given, the tween ends with it, without calling the
  // completion.
  TweenData* t = start("value", Kind::Value, owner, duration, false);
  if (!t) return {};
  t->n = 1;
  t->from[0] = from;
  t->to[0] = to;
  t->readStart = false;
  t->onValue = std::move(fn);
  return handleOf(t);
}

// Leaves the target at its present value, even when the completion is asked for. False means the
// tween had already ended or was not found.
bool Tween::cancel(uint64_t id, bool callComplete) {
  TweenData* t = findTween(id);
  if (!t) return false;
  runner()->finish(t, callComplete);
  return true;
}

int Tween::cancelAll(GameObject* obj, bool callComplete) {
  TweenRunner* r = runner();
  if (!r || !obj) return 0;
  int n = 0;
  // Completions may end or start other tweens: go by id.
  for (uint64_t id : r->idsOf(obj))
    if (cancel(id, callComplete)) ++n;
  return n;
}

// Also true while a tween waits out its delay.
bool Tween::isTweening(GameObject* obj) {
  TweenRunner* r = runner();
  return r && obj && !r->idsOf(obj).empty();
}

bool Tween::isTweening(uint64_t id) { return findTween(id) != nullptr; }

int Tween::count() {
  TweenRunner* r = runner();
  return r ? r->count() : 0;
}

void Tween::reserve(int n) {
  if (TweenRunner* r = runner()) r->reserve(n);
}

// ---- TweenHandle

TweenHandle& TweenHandle::setEase(Ease e) {
  if (TweenData* t = findTween(id)) t->ease = e;
  return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
  // Elapsed time includes the delay, so changing it on a running tween shifts its progress.
  if (TweenData* t = findTween(id)) t->delay = std::max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::setOnComplete(std::function<void()> fn) {
  if (TweenData* t = findTween(id)) t->onComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::setLoops(int count, bool pingPong) {
  if (TweenData* t = findTween(id)) {
    // Any negative count means endless, and 0 is raised to a single pass.
    t->loops = count < 0 ? -1 : std::max(1, count);
    t->pingPong = pingPong;
  }
  return *this;
}

TweenHandle& TweenHandle::setIgnoreTimeScale(bool ignore) {
  if (TweenData* t = findTween(id)) t->unscaled = ignore;
  return *this;
}

bool TweenHandle::isRunning() const { return findTween(id) != nullptr; }

GameObject* TweenHandle::target() const {
  TweenData* t = findTween(id);
  // Null when the tween has ended, had no target, or its target died.
  return t ? t->target.get() : nullptr;
}

void TweenHandle::cancel(bool callComplete) const { Tween::cancel(id, callComplete); }

}  // namespace engine
