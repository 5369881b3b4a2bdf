/*
 * Builds a Box2D wheel joint from suspension and motor settings, converting between degrees here
 * and radians in Box2D. buildSolverJoint fixes the anchors and the axis; tuneSolverJoint then sets
 * spring, limit and motor on the joint left in b.joint, and can be repeated on that joint.
 */
#include "engine/physics/WheelJoint2D.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/JointBuild.h"
#include "engine/physics/detail/World2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

using detail::World2D;

void WheelJoint2D::setSuspension(JointSuspension2D s) {
  bool axisChanged = s.angle != _suspension.angle;
  _suspension = s;
  // The axis is given to Box2D at creation, so a new angle needs a new joint; frequency and
  // damping can change on the existing one.
  if (axisChanged) markRebuild();
  else markRetune();
}

void WheelJoint2D::setUseMotor(bool on) {
  _useMotor = on;
  markRetune();
}

void WheelJoint2D::setMotor(JointMotor2D m) {
  _motor = m;
  markRetune();
}

float WheelJoint2D::jointTranslation() const {
  return isActive() ? static_cast<b2WheelJoint*>(link()->joint)->GetJointTranslation() : 0.0f;
}

float WheelJoint2D::jointSpeed() const {
  return isActive() ? static_cast<b2WheelJoint*>(link()->joint)->GetJointAngularSpeed() * Mathf::Rad2Deg : 0.0f;
}

bool WheelJoint2D::buildSolverJoint(detail::JointBuild& b) {
  Vector2 la, lb, wa, wb;
  if (!placeAnchors(b, la, lb, wa, wb)) return false;
  float a = _suspension.angle * Mathf::Deg2Rad;
  b2WheelJointDef def;
  def.bodyA = b.bodyA;
  def.bodyB = b.bodyB;
  def.localAnchorA = World2D::toB2(la);
  def.localAnchorB = World2D::toB2(lb);
  def.localAxisA.Set(std::cos(a), std::sin(a));
  def.collideConnected = b.collideConnected;
  b.joint = b.world->world().CreateJoint(&def);
  return true;
}

void WheelJoint2D::tuneSolverJoint(detail::JointBuild& b) {
  auto* j = static_cast<b2WheelJoint*>(b.joint);
  if (_suspension.frequency <= 0) {
    // A stiff axis: no travel at all.
    j->SetStiffness(0);
    j->SetDamping(0);
    j->SetLimits(0, 0);
    j->EnableLimit(true);
  } else {
    float stiffness, damping;
    b2LinearStiffness(stiffness, damping, _suspension.frequency, std::max(0.0f, _suspension.dampingRatio), b.bodyA, b.bodyB);
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
    // Lifts the zero-travel limit that an earlier stiff setting may have left, which would keep
    // the spring from moving.
    j->EnableLimit(false);
  }
  // 360 degrees per second becomes about 6.28 radians per second; jointSpeed converts the other
  // way.
  j->SetMotorSpeed(_motor.motorSpeed * Mathf::Deg2Rad);
  j->SetMaxMotorTorque(std::max(0.0f, _motor.maxMotorTorque));
  j->EnableMotor(_useMotor);
}

TW_REGISTER(WheelJoint2D) {
  r.property("suspension", &WheelJoint2D::suspension, &WheelJoint2D::setSuspension);
  r.property("useMotor", &WheelJoint2D::useMotor, &WheelJoint2D::setUseMotor);
  r.property("motor", &WheelJoint2D::motor, &WheelJoint2D::setMotor);
}

}  // namespace engine
