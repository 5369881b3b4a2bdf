#include "engine/physics/DistanceJoint2D.h"

#include <algorithm>

#include "engine/physics/detail/JointBuild.h"
#include "engine/physics/detail/World2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

using detail::World2D;

void DistanceJoint2D::setDistance(float d) {
  _autoDistance = false;
  if (_distance == d) return;
  _distance = d;
  markRetune();
}

void DistanceJoint2D::setAutoConfigureDistance(bool on) {
  if (_autoDistance == on) return;
  _autoDistance = on;
  markRebuild();
}

void DistanceJoint2D::setMaxDistanceOnly(bool on) {
  if (_maxDistanceOnly == on) return;
  _maxDistanceOnly = on;
  markRetune();
}

bool DistanceJoint2D::buildSolverJoint(detail::JointBuild& b) {
  Vector2 la, lb, wa, wb;
  if (!placeAnchors(b, la, lb, wa, wb)) return false;
  if (_autoDistance) _distance = Vector2::distance(wa, wb);
  b2DistanceJointDef def;
  def.bodyA = b.bodyA;
  def.bodyB = b.bodyB;
  def.localAnchorA = World2D::toB2(la);
  def.localAnchorB = World2D::toB2(lb);
  def.collideConnected = b.collideConnected;
  def.length = std::max(_distance, b2_linearSlop);
  b.joint = b.world->world().CreateJoint(&def);
  return true;
}

void DistanceJoint2D::tuneSolverJoint(detail::JointBuild& b) {
  auto* j = static_cast<b2DistanceJoint*>(b.joint);
  float length = std::max(_distance, b2_linearSlop);
  j->SetLength(length);
  // The order keeps min <= max at every call.
  j->SetMinLength(0);
  j->SetMaxLength(length);
  j->SetMinLength(_maxDistanceOnly ? 0.0f : length);
  j->SetStiffness(0);
  j->SetDamping(0);
}

TW_REGISTER(DistanceJoint2D) {
  r.property("distance", &DistanceJoint2D::distance, &DistanceJoint2D::setDistance);
  r.property("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance, &DistanceJoint2D::setAutoConfigureDistance);
  r.property("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly, &DistanceJoint2D::setMaxDistanceOnly);
}

}  // namespace engine
