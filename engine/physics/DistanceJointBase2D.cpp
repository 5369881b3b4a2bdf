#include "engine/physics/DistanceJointBase2D.h"

#include <algorithm>

#include "engine/physics/detail/JointBuild.h"
#include "engine/physics/detail/World2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

using detail::World2D;

void DistanceJointBase2D::setDistance(float d) {
  _autoDistance = false;
  if (_distance == d) return;
  _distance = d;
  markRetune();
}

void DistanceJointBase2D::setAutoConfigureDistance(bool on) {
  if (_autoDistance == on) return;
  _autoDistance = on;
  markRebuild();
}

namespace {
// Box2D keeps the local anchors protected and reads them afresh every step; writing them
// between steps is sound and keeps the joint's impulses.
struct DistanceAnchors : b2DistanceJoint {
  using b2DistanceJoint::m_localAnchorA;
  using b2DistanceJoint::m_localAnchorB;
};
}  // namespace

bool DistanceJointBase2D::reanchorSolverJoint(detail::JointBuild& b) {
  // A distance taken from the anchors is taken when the joint is made.
  if (_autoDistance) return false;
  Vector2 la, lb, wa, wb;
  if (!placeAnchors(b, la, lb, wa, wb)) return false;
  auto* j = static_cast<b2DistanceJoint*>(b.joint);
  j->*(&DistanceAnchors::m_localAnchorA) = World2D::toB2(la);
  j->*(&DistanceAnchors::m_localAnchorB) = World2D::toB2(lb);
  return true;
}

float DistanceJointBase2D::solverLength() const { return std::max(_distance, b2_linearSlop); }

bool DistanceJointBase2D::buildSolverJoint(detail::JointBuild& b) {
  Vector2 la, lb, wa, wb;
  if (!placeAnchors(b, la, lb, wa, wb)) return false;
  if (_autoDistance) _distance = Vector2::distance(wa, wb);
  b2DistanceJointDef def;
  def.bodyA = b.bodyA;
  def.bodyB = b.bodyB;
  def.localAnchorA = World2D::toB2(la);
  def.localAnchorB = World2D::toB2(lb);
  def.collideConnected = b.collideConnected;
  def.length = solverLength();
  b.joint = b.world->world().CreateJoint(&def);
  return true;
}

TW_REGISTER(DistanceJointBase2D) {
  r.property("distance", &DistanceJointBase2D::distance, &DistanceJointBase2D::setDistance);
  r.property("autoConfigureDistance", &DistanceJointBase2D::autoConfigureDistance,
             &DistanceJointBase2D::setAutoConfigureDistance);
}

}  // namespace engine
