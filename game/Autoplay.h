#pragma once
// A testing aid, not a game feature: during a run it steers the pet toward the next platform
// above it, chosen at each bounce and kept until the next one (or until the pet misses it). It holds the pointer down where the pet is (the pet follows the finger's movement
// from the press on), then moves it sideways to the chosen platform's screen x. The program
// adds it for --autoplay.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace engine {
class Camera;
class Collider2D;
}

class Autoplay : public engine::Behaviour {
  TW_CLASS(Autoplay, engine::Behaviour)
public:
  // A platform as the controller sees it: the world box of one of its colliders.
  struct Candidate {
    engine::Vector2 min, max;
    const engine::Collider2D* collider = nullptr;  // which one, to keep aiming at it
  };

  // Height the pet's foot can gain in one bounce, world units (0: from its bounce speed and gravity).
  float reach = 0.0f;
  // Frames between fresh presses at the pet, which drop the drift of the finger offset.
  int repressFrames = 120;

  // The platform to aim for from the pet's foot: of those whose top is higher than the foot by
  // more than a small step, by no more than `reach` and not above `viewTop`, the nearest
  // (distance to its top edge); when none is, the nearest whose top is at or below the foot, to
  // land on. -1 for an empty list.
  static int chooseTarget(engine::Vector2 foot, float reach, float viewTop, const std::vector<Candidate>& candidates);
  // Where to steer for the target: while the foot is below its top, the middle of the room beside
  // it on the side with more room inside [viewMinX, viewMaxX] (the way up past it); once above, over the platform
  // just inside its inner end, the one nearer the middle of the view (springs and spikes stand
  // at the wall end).
  static float aimX(engine::Vector2 foot, const Candidate& target, float viewMinX, float viewMaxX);
  // Boxes of the bounceable, not vertical platforms' solid colliders in the camera's view, at
  // least a unit wide.
  static std::vector<Candidate> platformsInView(const engine::Camera& camera);

  void update() override;
  void onDisable() override;

private:
  void release();

  // The target is kept from one bounce to the next, so that the pet lands on the platform it
  // rose past instead of reaching for the one above it in mid-air.
  const engine::Collider2D* _target = nullptr;
  float _lastVelocityY = 0.0f;
  bool _holding = false;
  int _heldFrames = 0;
  engine::Vector2 _pointer;  // where the pointer was last put, screen pixels
};
