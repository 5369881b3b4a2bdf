#pragma once
// The space of a reference transform (its position and rotation; scale is not applied). Without
// a reference transform points and rotations pass unchanged.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Class.h"

class ReferenceSpace {
  TW_CLASS(ReferenceSpace, void)
public:
  ReferenceSpace() = default;
  virtual ~ReferenceSpace() = default;
  ReferenceSpace(const ReferenceSpace&) = default;
  ReferenceSpace& operator=(const ReferenceSpace&) = default;

  engine::Vector3 toThisSpace(engine::Vector3 position) const;
  engine::Quaternion toThisSpace(engine::Quaternion rotation) const;
  engine::Vector3 toWorldSpace(engine::Vector3 position) const;
  engine::Quaternion toWorldSpace(engine::Quaternion rotation) const;

  // The transform whose position and rotation define the space.
  engine::Ref<engine::Transform> spaceTransform;
};
