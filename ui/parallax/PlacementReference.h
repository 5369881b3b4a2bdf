#pragma once
// A box that places, scales and orients objects (item models, icons, rewards) for UI views:
// the placed object becomes its child, moves to it (offset by the box centre), takes its
// rotation and is scaled to fit the box by its renderer bounds.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

class PlacementReference : public engine::Behaviour {
  TW_CLASS(PlacementReference, engine::Behaviour)
public:
  // The target box in the reference's local frame.
  class Box {
    TW_CLASS(Box, void)
  public:
    virtual ~Box() = default;
    Box() = default;
    Box(engine::Vector3 c, engine::Vector3 e) : center(c), extents(e) {}
    Box(const Box&) = default;
    Box& operator=(const Box&) = default;
    engine::Vector3 size() const { return extents * 2.0f; }

    engine::Vector3 center;   // middle of the box
    engine::Vector3 extents;  // half the size per axis
  };

  void awake() override;
  // Destroys every child.
  void clear();
  // A copy of the template, placed at size 1.
  engine::GameObject* instantiate(engine::GameObject* proto);
  // Places the object and returns it.
  engine::GameObject* setPlacementFor(engine::GameObject* object, float sizeMultiply = 1);
  // From the pool ("item@pool") or a content template path; null when neither has it.
  engine::GameObject* instantiateAndSetPlacementFor(std::string_view name, bool usePool, float sizeMultiply = 1);
  // Detaches a placed object to the scene root (when placing parents).
  void freeObject(engine::GameObject* object);

  bool clearOnAwake = true;       // destroy all children at creation
  bool clearOnPlacement = true;   // destroy all children before placing
  Box bounds;                     // target box in the local frame
  bool preserveAspect = true;     // one uniform scale instead of one per axis
  bool parentOnPlacement = true;  // the placed object becomes a child
  bool applyPosition = true;      // move to the reference, offset by the box centre
  bool applyRotation = true;      // take the reference's world rotation
  bool applyScale = true;         // scale to fit the box
  float fixedScale = -1;          // above 0: this uniform scale replaces the fit
};
