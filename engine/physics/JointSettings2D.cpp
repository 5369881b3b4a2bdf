/*
 * Registers the joints' value settings as plain fields, so nothing here orders or clamps what a
 * scene file supplies; the joint using them has to, as HingeJoint2D does when it tunes its solver
 * joint.
 */
#include "engine/physics/JointSettings2D.h"

#include "engine/reflect/Registry.h"

namespace engine {

TW_REGISTER(JointAngleLimits2D) {
  r.field("min", &JointAngleLimits2D::min);
  r.field("max", &JointAngleLimits2D::max);
}

TW_REGISTER(JointTranslationLimits2D) {
  r.field("min", &JointTranslationLimits2D::min);
  r.field("max", &JointTranslationLimits2D::max);
}

TW_REGISTER(JointMotor2D) {
  r.field("motorSpeed", &JointMotor2D::motorSpeed);
  r.field("maxMotorTorque", &JointMotor2D::maxMotorTorque);
}

TW_REGISTER(JointSuspension2D) {
  r.field("dampingRatio", &JointSuspension2D::dampingRatio);
  r.field("frequency", &JointSuspension2D::frequency);
  r.field("angle", &JointSuspension2D::angle);
}

}  // namespace engine
