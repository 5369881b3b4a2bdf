#pragma once
// A snapshot of one transform: world position and rotation, and the local position, rotation
// and scale.
#include "engine/core/Transform.h"
#include "engine/reflect/Class.h"

class TransformValues {
  TW_CLASS(TransformValues, void)
public:
  TransformValues() = default;
  virtual ~TransformValues() = default;
  TransformValues(const TransformValues&) = default;
  TransformValues& operator=(const TransformValues&) = default;

  void copyFrom(const engine::Transform* t);
  // World position and rotation first, then the local values (which win).
  void copyTo(engine::Transform* t) const;
  // World position and/or rotation from one transform to another.
  static void copy(const engine::Transform* from, engine::Transform* to, bool pos, bool rot);
  static void copyLocal(const engine::Transform* from, engine::Transform* to, bool pos, bool rot, bool scale);

  engine::Vector3 position;                                         // world position
  engine::Quaternion rotation = engine::Quaternion::identity();     // world rotation
  engine::Vector3 localPosition;                                    // local position
  engine::Quaternion localRotation = engine::Quaternion::identity();  // local rotation
  engine::Vector3 localScale = engine::Vector3::one();              // local scale
};
