#pragma once
// Randomised vectors and rotations built from one VariedValue per component.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Class.h"
#include "framework/core/VariedValue.h"

class VariedVector2 {
  TW_CLASS(VariedVector2, void)
public:
  VariedVector2() = default;
  virtual ~VariedVector2() = default;
  VariedVector2(const VariedVector2&) = default;
  VariedVector2& operator=(const VariedVector2&) = default;

  // x then y drawn afresh; a zero result gets x + 0.00001 when neverReturnZero or normalized.
  engine::Vector2 value() const;

  VariedValue x;  // the x component
  VariedValue y;  // the y component
  bool neverReturnZero = true;  // nudges a zero draw off zero
  bool normalized = false;      // returns unit vectors
};

class VariedVector3 {
  TW_CLASS(VariedVector3, void)
public:
  VariedVector3() = default;
  virtual ~VariedVector3() = default;
  VariedVector3(const VariedVector3&) = default;
  VariedVector3& operator=(const VariedVector3&) = default;

  engine::Vector3 value() const;

  VariedValue x;  // the x component
  VariedValue y;  // the y component
  VariedValue z;  // the z component
  bool neverReturnZero = true;  // nudges a zero draw off zero
  bool normalized = false;      // returns unit vectors
};

class VariedQuaternion {
  TW_CLASS(VariedQuaternion, void)
public:
  VariedQuaternion() = default;
  virtual ~VariedQuaternion() = default;
  VariedQuaternion(const VariedQuaternion&) = default;
  VariedQuaternion& operator=(const VariedQuaternion&) = default;

  // The rotation of three drawn Euler angles (degrees; about z, then x, then y).
  engine::Quaternion value() const;

  VariedValue eulerX;  // degrees about x
  VariedValue eulerY;  // degrees about y
  VariedValue eulerZ;  // degrees about z
};
