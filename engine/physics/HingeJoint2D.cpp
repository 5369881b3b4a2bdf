/*
 * Drives a Box2D revolute joint from settings kept in degrees, converting to and from radians at
 * the solver. Setters store the value and mark a retune; buildSolverJoint() makes the joint,
 * reanchorSolverJoint() moves its anchors in place and tuneSolverJoint() applies limits and motor.
 * The reference angle outlives the solver joint, so limits keep their meaning when it is remade.
 */
#include "engine/physics/HingeJoint2D.h"

#include <algorithm>

#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/JointBuild.h"
#include "engine/physics/detail/World2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

using detail::World2D;

void HingeJoint2D::setUseLimits(bool on) {
  _useLimits = on;
  markRetune();
}

void HingeJoint2D::setLimits(JointAngleLimits2D l) {
  _limits = l;
  markRetune();
}

void HingeJoint2D::setUseMotor(bool on) {
  _useMotor = on;
  markRetune();
}

void HingeJoint2D::setMotor(JointMotor2D m) {
  _motor = m;
  markRetune();
}

float HingeJoint2D::jointAngle() const {
  // isActive() flushes and confirms that link() and its joint are non-null, so it has to come
  // before the cast. Otherwise the angle is worked out from the bodies, with a missing one counted
  // as 0.
  if (isActive()) return static_cast<b2RevoluteJoint*>(link()->joint)->GetJointAngle() * Mathf::Rad2Deg;
  Rigidbody2D* own = attachedRigidbody();
  Rigidbody2D* other = connectedBody();
  return (own ? own->rotation() : 0.0f) - (other ? other->rotation() : 0.0f) - _referenceAngle;
}

float HingeJoint2D::jointSpeed() const {
  if (isActive()) return static_cast<b2RevoluteJoint*>(link()->joint)->GetJointSpeed() * Mathf::Rad2Deg;
  return 0.0f;
}

bool HingeJoint2D::buildSolverJoint(detail::JointBuild& b) {
  Vector2 la, lb, wa, wb;
  if (!placeAnchors(b, la, lb, wa, wb)) return false;
  // The reference is taken at the first build and again only when the connected body differs. If
  // it was 30 degrees and the joint is remade at a relative 50, it stays 30 and the joint angle
  // reads 20.
  if (!_referenceSet || _referenceBody != b.connected) {
    _referenceAngle = (b.bodyB->GetAngle() - b.bodyA->GetAngle()) * Mathf::Rad2Deg;
    _referenceSet = true;
    _referenceBody = b.connected;
  }
  b2RevoluteJointDef def;
  def.bodyA = b.bodyA;
  def.bodyB = b.bodyB;
  def.localAnchorA = World2D::toB2(la);
  def.localAnchorB = World2D::toB2(lb);
  def.referenceAngle = _referenceAngle * Mathf::Deg2Rad;
  def.collideConnected = b.collideConnected;
  b.joint = b.world->world().CreateJoint(&def);
  return true;
}

namespace {
// See DistanceJointBase2D: the anchors are read afresh every step.
struct RevoluteAnchors : b2RevoluteJoint {
  using b2RevoluteJoint::m_localAnchorA;
  using b2RevoluteJoint::m_localAnchorB;
};
}  // namespace

bool HingeJoint2D::reanchorSolverJoint(detail::JointBuild& b) {
  Vector2 la, lb, wa, wb;
  if (!placeAnchors(b, la, lb, wa, wb)) return false;
  auto* j = static_cast<b2RevoluteJoint*>(b.joint);
  j->*(&RevoluteAnchors::m_localAnchorA) = World2D::toB2(la);
  j->*(&RevoluteAnchors::m_localAnchorB) = World2D::toB2(lb);
  return true;
}

void HingeJoint2D::tuneSolverJoint(detail::JointBuild& b) {
  auto* j = static_cast<b2RevoluteJoint*>(b.joint);
  // Box2D requires lower <= upper, so limits of 45 and -45 are passed as -45 and 45.
  float lo = std::min(_limits.min, _limits.max) * Mathf::Deg2Rad, hi = std::max(_limits.min, _limits.max) * Mathf::Deg2Rad;
  j->SetLimits(lo, hi);
  j->EnableLimit(_useLimits);
  j->SetMotorSpeed(_motor.motorSpeed * Mathf::Deg2Rad);
  // A negative torque becomes 0, which leaves the motor without any force.
  j->SetMaxMotorTorque(std::max(0.0f, _motor.maxMotorTorque));
  j->EnableMotor(_useMotor);
}

TW_REGISTER(HingeJoint2D) {
  r.property("useLimits", &HingeJoint2D::useLimits, &HingeJoint2D::setUseLimits);
  r.property("limits", &HingeJoint2D::limits, &HingeJoint2D::setLimits);
  r.property("useMotor", &HingeJoint2D::useMotor, &HingeJoint2D::setUseMotor);
  r.property("motor", &HingeJoint2D::motor, &HingeJoint2D::setMotor);
}

}  // namespace engine
