#pragma once
// Tweens: a property of a scene object moves from its value to a target over a duration,
// eased, optionally delayed, looped or ping-ponged, with a completion call.
//
// Time base: scaled game time (Time::deltaTime) unless setIgnoreTimeScale(true) asks for
// unscaled time. Tweens advance once per frame in TweenModule::beginFrame: after the time
// step and the modules added before it (add it after the InputModule), before scene loads,
// physics and every update. A tween started during frame N first moves at the start of
// frame N + 1. A tween reads its start value when it begins, that is at its first advance
// once its delay is over; it does not touch the property before then. The last step writes
// the target value exactly, then the completion runs. A tween whose target object died
// ends silently (no completion). Without a TweenModule, tweens cannot be made (logged).
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/anim/Ease.h"
#include "engine/core/Engine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;

// A running tween by id; the setters return the handle for chaining and do nothing once
// the tween is over.
class TweenHandle {
public:
  uint64_t id = 0;  // unique for the process, never reused; 0 when no tween was made

  TweenHandle& setEase(Ease ease);
  // Seconds to wait before the tween begins (on the tween's time base).
  TweenHandle& setDelay(float seconds);
  TweenHandle& setOnComplete(std::function<void()> fn);
  // Passes to play (-1: forever); with pingPong every second pass runs backwards.
  TweenHandle& setLoops(int count, bool pingPong = false);
  TweenHandle& setIgnoreTimeScale(bool ignore = true);

  explicit operator bool() const { return id != 0; }
  // Whether the tween still runs (waiting for its delay counts).
  bool isRunning() const;
  // The object the tween drives or belongs to; null when over or none.
  GameObject* target() const;
  void cancel(bool callComplete = false) const;
};

class Tween {
public:
  // World position.
  static TweenHandle move(GameObject* obj, Vector3 to, float duration);
  static TweenHandle moveLocal(GameObject* obj, Vector3 to, float duration);
  // The registered `anchoredPosition` (Vector2) of the first component that has one.
  static TweenHandle anchoredPosition(GameObject* obj, Vector2 to, float duration);
  static TweenHandle scale(GameObject* obj, Vector3 to, float duration);
  // Local rotation about z to `degrees`, the short way round.
  static TweenHandle rotateZ(GameObject* obj, float degrees, float duration);
  // Local rotation about z by `degrees` (any amount, turns included).
  static TweenHandle rotateZBy(GameObject* obj, float degrees, float duration);
  // The registered float `alpha` of the first component with one, else the alpha of the
  // first registered `color`.
  static TweenHandle alpha(GameObject* obj, float to, float duration);
  // The first registered `color` property.
  static TweenHandle color(GameObject* obj, Color to, float duration);
  // Calls fn with the eased value each step; ends with `owner` (may be null: no owner).
  static TweenHandle value(GameObject* owner, float from, float to, float duration, std::function<void(float)> fn);

  // False when no such tween runs.
  static bool cancel(uint64_t id, bool callComplete = false);
  // Cancels every tween whose target is `obj` (not its children); returns how many.
  static int cancelAll(GameObject* obj, bool callComplete = false);
  static bool isTweening(GameObject* obj);
  static bool isTweening(uint64_t id);
  // Tweens running (delayed ones included).
  static int count();
  // Makes room for n tweens at once, so that starting them does not reallocate.
  static void reserve(int n);
};

class TweenRunner;

// Runs the tweens; the one alive last is the one Tween's functions use.
class TweenModule : public EngineModule {
public:
  TweenModule();
  ~TweenModule() override;
  TweenModule(const TweenModule&) = delete;
  TweenModule& operator=(const TweenModule&) = delete;

  void beginFrame() override;
  // Advances every tween by these seconds (scaled and unscaled); beginFrame passes the frame's.
  void advance(float deltaTime, float unscaledDeltaTime);

  // The module Tween's functions use, or null.
  static TweenModule* current();
  TweenRunner& runner() { return *_runner; }

private:
  std::unique_ptr<TweenRunner> _runner;
  TweenModule* _previous = nullptr;
};

}  // namespace engine
