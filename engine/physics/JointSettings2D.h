#pragma once
// Value settings of the 2D joints, settable from scene files as nested objects.
#include "engine/reflect/Class.h"

namespace engine {

// Angle range of a hinge, degrees relative to the pose at its creation.
struct JointAngleLimits2D {
  TW_CLASS(JointAngleLimits2D, void)
public:
  virtual ~JointAngleLimits2D() = default;
  float min = 0.0f;  // lower angle, degrees
  float max = 0.0f;  // upper angle, degrees
};

// Travel range of a slider along its axis, world units.
struct JointTranslationLimits2D {
  TW_CLASS(JointTranslationLimits2D, void)
public:
  virtual ~JointTranslationLimits2D() = default;
  float min = 0.0f;  // lower translation
  float max = 0.0f;  // upper translation
};

// A joint motor: the speed it drives toward and the most torque (force for sliders) it uses.
struct JointMotor2D {
  TW_CLASS(JointMotor2D, void)
public:
  virtual ~JointMotor2D() = default;
  float motorSpeed = 0.0f;       // degrees per second (world units per second for sliders)
  float maxMotorTorque = 10000;  // N m (N for sliders)
};

// The spring of a wheel joint along its suspension axis.
struct JointSuspension2D {
  TW_CLASS(JointSuspension2D, void)
public:
  virtual ~JointSuspension2D() = default;
  float dampingRatio = 0.7f;  // 0 no damping, 1 critical
  float frequency = 2.0f;     // oscillations per second; 0 makes the axis stiff
  float angle = 90.0f;        // axis direction in degrees, in the connected body's frame
};

}  // namespace engine
