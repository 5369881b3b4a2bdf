#pragma once
// Internal to engine/physics: the 3D bodies and colliders of a Physics2DModule.
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

class World3D {
public:
  ~World3D();
  // The world of the current module, or null.
  static World3D* current();

  void add(Rigidbody* rb);
  void remove(Rigidbody* rb);
  void add(Collider* c);
  void remove(Collider* c);
  // Takes in the components enabled while no world existed.
  void adoptExisting();
  void step(float dt);

  const std::vector<Collider*>& colliders() const { return _colliders; }

  Vector3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;

private:
  std::vector<Rigidbody*> _bodies;
  std::vector<Collider*> _colliders;
};

}  // namespace engine::detail
