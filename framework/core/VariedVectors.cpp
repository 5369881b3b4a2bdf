/*
 * Draws each component from its own VariedValue and assembles the results into a vector or a
 * rotation. Each call makes new draws, so a caller that needs the same result twice must keep it.
 */
#include "framework/core/VariedVectors.h"

#include "engine/reflect/Registry.h"
#include "framework/core/Vector2Extensions.h"
#include "framework/core/Vector3Extensions.h"

using namespace engine;

Vector2 VariedVector2::value() const {
  float vx = x.value();
  float vy = y.value();
  Vector2 v{vx, vy};
  // Normalizing needs the nudge even when neverReturnZero is off, because a zero vector has no
  // direction: a draw of (0, 0) becomes (0.00001, 0) and then (1, 0).
  if ((neverReturnZero || normalized) && Vector2Extensions::isZero(v)) v.x += 0.00001f;
  // Divided by hand: the nudged vector is shorter than the engine's normalizing threshold.
  if (normalized && v.magnitude() > 0) v = v / v.magnitude();
  return v;
}

Vector3 VariedVector3::value() const {
  float vx = x.value();
  float vy = y.value();
  float vz = z.value();
  Vector3 v{vx, vy, vz};
  if ((neverReturnZero || normalized) && Vector3Extensions::isZero(v)) v.x += 0.00001f;
  // Divided by hand as in VariedVector2, so a nudged zero draw still reaches length 1, as (1, 0,
  // 0).
  if (normalized && v.magnitude() > 0) v = v / v.magnitude();
  return v;
}

Quaternion VariedQuaternion::value() const {
  // Separate statements fix the order of the draws as x, y, z. C++ leaves the order of function
  // arguments open, so drawing inside the euler call could assign the random numbers to different
  // axes.
  float ax = eulerX.value();
  float ay = eulerY.value();
  float az = eulerZ.value();
  return Quaternion::euler(ax, ay, az);
}

TW_REGISTER(VariedVector2) {
  r.field("x", &VariedVector2::x);
  r.field("y", &VariedVector2::y);
  r.field("neverReturnZero", &VariedVector2::neverReturnZero);
  r.field("normalized", &VariedVector2::normalized);
}

TW_REGISTER(VariedVector3) {
  r.field("x", &VariedVector3::x);
  r.field("y", &VariedVector3::y);
  r.field("z", &VariedVector3::z);
  r.field("neverReturnZero", &VariedVector3::neverReturnZero);
  r.field("normalized", &VariedVector3::normalized);
}

TW_REGISTER(VariedQuaternion) {
  r.field("eulerX", &VariedQuaternion::eulerX);
  r.field("eulerY", &VariedQuaternion::eulerY);
  r.field("eulerZ", &VariedQuaternion::eulerZ);
}
