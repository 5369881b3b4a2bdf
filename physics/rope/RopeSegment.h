#pragma once
// One link of a rope: its own hinge, the joint that ties the last link to the target, and the
// link's size (its local x scale), cached so that long ropes do not read transforms.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Joint2D;
}
class Rope;

class RopeSegment : public engine::Behaviour {
  TW_CLASS(RopeSegment, engine::Behaviour)
public:
  // The link's own hinge joint.
  engine::Ref<engine::Joint2D> self;
  // The joint that ties this link to the rope's target (last link only).
  engine::Ref<engine::Joint2D> next;
  // The owner.
  engine::Ref<Rope> rope;
  // The local scale as last set through the rope; zero until known.
  engine::Vector3 cachedScale;
  // The template the link was made from.
  engine::Ref<engine::GameObject> templateReference;

  void Init(engine::GameObject* templ, int index, Rope* owner);
  float LinkScaledSize();
  void SetScale(engine::Vector3 scale);
  // The link's far end in world space.
  engine::Vector2 GlobalEndPosition() const;
  // The same for a link `length` long along its local x (unscaled): the owner's template
  // collider size, read once by a caller that walks every link.
  engine::Vector2 GlobalEndPosition(float length) const;
  engine::Vector2 NextConnectedAnchor() const;
  void SetNext(engine::Joint2D* joint);
  // Cuts the rope here; the link goes with the piece whose end is nearer to the cut point.
  void Cut(engine::Vector3 cutGlobalPosition, engine::Vector2 velocity);
};
