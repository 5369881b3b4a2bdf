#pragma once
// Internal to engine/physics (includes Box2D): what a joint component gets when its solver
// joint is made or tuned. Body A is the connected body (the ground without one), body B the
// joint's own body.
#include <box2d/box2d.h>

namespace engine {
class Rigidbody2D;
}

namespace engine::detail {

class World2D;

struct JointBuild {
  World2D* world = nullptr;
  b2Body* bodyA = nullptr;            // connected body or ground
  b2Body* bodyB = nullptr;            // own body
  Rigidbody2D* own = nullptr;         // set when building
  Rigidbody2D* connected = nullptr;   // null: the world
  bool collideConnected = false;
  b2Joint* joint = nullptr;           // made by the build, tuned by the tune
};

}  // namespace engine::detail
