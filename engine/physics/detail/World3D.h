#pragma once
// Internal to engine/physics: the 3D bodies and colliders of a Physics2DModule.
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class Rigidbody;
class SphereCollider;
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
  // Integrates the bodies, then keeps their spheres out of the walls and of each other.
  void step(float dt);

  const std::vector<Collider*>& colliders() const { return _colliders; }

  Vector3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;

private:
  struct Ball {
    SphereCollider* sphere;
    Rigidbody* body;
  };
  void resolveContacts();
  static void pushOut(Ball& a, Collider* wall);
  static void part(Ball& a, Ball& b);

  std::vector<Rigidbody*> _bodies;
  std::vector<Collider*> _colliders;
  // Scratch lists of a step, kept to reuse their memory.
  std::vector<Rigidbody*> _stepBodies;
  std::vector<Ball> _balls;
  std::vector<Collider*> _walls;
};

}  // namespace engine::detail
