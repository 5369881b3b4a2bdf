#pragma once
// A component with code that the engine calls through the lifecycle below. The order of
// the calls is written down once, in Engine.cpp.
//
//   awake         once, when the object is first active in a scene (at creation when it is)
//   onEnable      each time the behaviour becomes enabled on an active object
//   start         once, before its first fixedUpdate, update or lateUpdate
//   fixedUpdate   each physics step, before the simulation
//   update        each frame
//   lateUpdate    each frame, after every update, routine and delayed call
//   onDisable     each time it stops being enabled and active (also before destruction)
//   onDestroy     once, when it is destroyed, if awake ran
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collision2D;
class Collider2D;

// The lifecycle callbacks a class overrides; computed at compile time per class.
enum LifecycleCallback : uint32_t {
  CallUpdate = 1u << 0,
  CallLateUpdate = 1u << 1,
  CallFixedUpdate = 1u << 2,
  CallCollision2D = 1u << 3,
  CallTrigger2D = 1u << 4,
};

class Behaviour : public Component {
  TW_CLASS(Behaviour, Component)
public:
  // Whether the behaviour is switched on (separate from its object's active state).
  bool enabled() const { return _enabled; }
  void setEnabled(bool on);
  // Enabled and on an object active in the scene.
  bool isActiveAndEnabled() const { return _enableCalled; }
  // The component as a behaviour, or null (classCast), for the lifecycle's walks over every
  // component.
  static Behaviour* of(Component* c);

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool paused) {}
  virtual void onApplicationFocus(bool focused) {}
  virtual void onApplicationQuit() {}
  // Physics callbacks, delivered after each simulation step.
  virtual void onCollisionEnter2D(const Collision2D& collision) {}
  virtual void onCollisionStay2D(const Collision2D& collision) {}
  virtual void onCollisionExit2D(const Collision2D& collision) {}
  virtual void onTriggerEnter2D(Collider2D* other) {}
  virtual void onTriggerStay2D(Collider2D* other) {}
  virtual void onTriggerExit2D(Collider2D* other) {}

  // Routines: started at once, run until their first wait, then resumed by the frame loop.
  // They stop when the behaviour is destroyed or its object becomes inactive.
  RoutineId startCoroutine(Routine routine);
  void stopCoroutine(RoutineId id);
  void stopAllCoroutines();

  // Delayed calls of a method by name on game time; they go on while the object is
  // inactive and end with the behaviour.
  void invoke(std::string_view method, float delay);
  void invokeRepeating(std::string_view method, float delay, float period);
  void cancelInvoke();
  void cancelInvoke(std::string_view method);
  bool isInvoking() const;
  bool isInvoking(std::string_view method) const;

  template <class D>
  static constexpr uint32_t lifecycleCallbacks();

protected:
  void destroyNow() override;

private:
  friend class Lifecycle;
  friend class GameObject;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enableCalled = false;  // onEnable ran and onDisable has not
  int _slot[3] = {-1, -1, -1};  // places in the update, late-update and fixed-update lists
};

template <class D>
constexpr uint32_t Behaviour::lifecycleCallbacks() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&D::update), void (Behaviour::*)()>) m |= CallUpdate;
  if constexpr (!std::is_same_v<decltype(&D::lateUpdate), void (Behaviour::*)()>) m |= CallLateUpdate;
  if constexpr (!std::is_same_v<decltype(&D::fixedUpdate), void (Behaviour::*)()>) m |= CallFixedUpdate;
  using C = void (Behaviour::*)(const Collision2D&);
  if constexpr (!std::is_same_v<decltype(&D::onCollisionEnter2D), C> || !std::is_same_v<decltype(&D::onCollisionStay2D), C> ||
                !std::is_same_v<decltype(&D::onCollisionExit2D), C>)
    m |= CallCollision2D;
  using Tr = void (Behaviour::*)(Collider2D*);
  if constexpr (!std::is_same_v<decltype(&D::onTriggerEnter2D), Tr> || !std::is_same_v<decltype(&D::onTriggerStay2D), Tr> ||
                !std::is_same_v<decltype(&D::onTriggerExit2D), Tr>)
    m |= CallTrigger2D;
  return m;
}

}  // namespace engine
