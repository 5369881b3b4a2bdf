#pragma once
// The physics of the loaded scenes: one Box2D world for the 2D bodies, colliders and joints,
// and the small 3D layer (Rigidbody, SphereCollider, CapsuleCollider). Add it to the engine:
//   Physics2DModule physics; engine.addModule(&physics);
// At each physics step it syncs moved transforms into the bodies, builds what changed, steps
// the world, writes the poses back to the transforms, integrates the 3D bodies and then
// delivers the contact and trigger callbacks queued during the step: enters and exits in the
// order they happened, then a stay for every pair still touching that did not just enter. They
// go to the behaviours on the collider's object and on its body's object (each once), enabled
// or not as long as the object is active, so that a callback can enable a behaviour.
//
// One module is current at a time (the latest made). Components enabled before it existed
// join it when it is made; when it goes they become inert again. Nothing of it outlives it.
#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"

namespace engine {

namespace detail {
class World2D;
class World3D;
}  // namespace detail

class Physics2DModule : public EngineModule {
public:
  Physics2DModule();
  ~Physics2DModule() override;
  Physics2DModule(const Physics2DModule&) = delete;
  Physics2DModule& operator=(const Physics2DModule&) = delete;

  // The module in use, or null.
  static Physics2DModule* current();

  void physicsStep(float dt) override;
  // Physics steps run so far.
  int64_t stepCount() const { return _steps; }

  detail::World2D& world2D() { return *_world2D; }
  detail::World3D& world3D() { return *_world3D; }

private:
  std::unique_ptr<detail::World2D> _world2D;
  std::unique_ptr<detail::World3D> _world3D;
  int64_t _steps = 0;
};

}  // namespace engine
