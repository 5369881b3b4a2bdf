/*
 * Keeps the settings of a sliding joint and turns them into a Box2D prismatic joint. Changes to
 * the angle ask for a rebuild, because the axis is given to Box2D at creation, while limits and
 * motor ask only for a retune. buildSolverJoint has to succeed first, since tuneSolverJoint works
 * on the joint it leaves in b.joint.
 */
#include "engine/physics/SliderJoint2D.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/JointBuild.h"
#include "engine/physics/detail/World2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

using detail::World2D;

// An automatic build stores its result in _angle, so setting that same value only turns automatic
// mode off and needs no rebuild.
void SliderJoint2D::setAngle(float degrees) {
  _autoAngle = false;
  if (_angle == degrees) return;
  _angle = degrees;
  markRebuild();
}

void SliderJoint2D::setAutoConfigureAngle(bool on) {
  if (_autoAngle == on) return;
  _autoAngle = on;
  markRebuild();
}

void SliderJoint2D::setUseLimits(bool on) {
  _useLimits = on;
  markRetune();
}

void SliderJoint2D::setLimits(JointTranslationLimits2D l) {
  _limits = l;
  markRetune();
}

void SliderJoint2D::setUseMotor(bool on) {
  _useMotor = on;
  markRetune();
}

void SliderJoint2D::setMotor(JointMotor2D m) {
  _motor = m;
  markRetune();
}

float SliderJoint2D::jointTranslation() const {
  return isActive() ? static_cast<b2PrismaticJoint*>(link()->joint)->GetJointTranslation() : 0.0f;
}

float SliderJoint2D::jointSpeed() const {
  return isActive() ? static_cast<b2PrismaticJoint*>(link()->joint)->GetJointSpeed() : 0.0f;
}

bool SliderJoint2D::buildSolverJoint(detail::JointBuild& b) {
  Vector2 la, lb, wa, wb;
  if (!placeAnchors(b, la, lb, wa, wb)) return false;
  float relative = (b.bodyB->GetAngle() - b.bodyA->GetAngle()) * Mathf::Rad2Deg;
  // Direction of body B's x axis in body A's frame: with A at 30 and B at 75 degrees the line lies
  // at 45.
  if (_autoAngle) _angle = relative;
  // The rotation to hold is taken once per connected body; taking it again at each rebuild would
  // accept any drift as the new rest angle.
  if (!_referenceSet || _referenceBody != b.connected) {
    _referenceAngle = relative;
    _referenceSet = true;
    _referenceBody = b.connected;
  }
  float a = _angle * Mathf::Deg2Rad;
  b2PrismaticJointDef def;
  def.bodyA = b.bodyA;
  def.bodyB = b.bodyB;
  def.localAnchorA = World2D::toB2(la);
  def.localAnchorB = World2D::toB2(lb);
  def.localAxisA.Set(std::cos(a), std::sin(a));
  def.referenceAngle = _referenceAngle * Mathf::Deg2Rad;
  def.collideConnected = b.collideConnected;
  b.joint = b.world->world().CreateJoint(&def);
  return true;
}

void SliderJoint2D::tuneSolverJoint(detail::JointBuild& b) {
  auto* j = static_cast<b2PrismaticJoint*>(b.joint);
  // Box2D requires lower <= upper, so limits given as 3 and -1 are passed as -1 and 3.
  j->SetLimits(std::min(_limits.min, _limits.max), std::max(_limits.min, _limits.max));
  j->EnableLimit(_useLimits);
  j->SetMotorSpeed(_motor.motorSpeed);
  j->SetMaxMotorForce(std::max(0.0f, _motor.maxMotorTorque));
  j->EnableMotor(_useMotor);
}

TW_REGISTER(SliderJoint2D) {
  r.property("angle", &SliderJoint2D::angle, &SliderJoint2D::setAngle);
  r.property("autoConfigureAngle", &SliderJoint2D::autoConfigureAngle, &SliderJoint2D::setAutoConfigureAngle);
  r.property("useLimits", &SliderJoint2D::useLimits, &SliderJoint2D::setUseLimits);
  r.property("limits", &SliderJoint2D::limits, &SliderJoint2D::setLimits);
  r.property("useMotor", &SliderJoint2D::useMotor, &SliderJoint2D::setUseMotor);
  r.property("motor", &SliderJoint2D::motor, &SliderJoint2D::setMotor);
}

}  // namespace engine
