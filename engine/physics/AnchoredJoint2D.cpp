/*
 * Keeps the two anchor points of a joint and turns them into the body frames a joint build needs.
 * The setters only store a value and mark the joint: for a rebuild when automatic placement is
 * involved, otherwise for the lighter re-anchoring. placeAnchors does the conversion, going from
 * local points through world points to unscaled body frames.
 */
#include "engine/physics/AnchoredJoint2D.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/JointBuild.h"
#include "engine/physics/detail/World2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

namespace {

bool finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A world point in the frame of the body on this transform (its pose, no scale).
Vector2 inBodyFrame(const Transform* t, Vector2 world) {
  // The angle is read from where the rotation sends the x axis: a quarter turn gives (0, 1), and
  // atan2(1, 0) is 90 degrees.
  Vector3 r = t->rotation() * Vector3::right();
  return detail::Affine2::rigid(Vector2(t->position()), std::atan2(r.y, r.x)).inverseRigid().point(world);
}

}  // namespace

void AnchoredJoint2D::setAnchor(Vector2 a) {
  if (_anchor == a) return;
  _anchor = a;
  // An auto-placed connected anchor is placed when the joint is made.
  if (_autoConnectedAnchor)
    markRebuild();
  else
    markReanchor();
}

void AnchoredJoint2D::setConnectedAnchor(Vector2 a) {
  // Setting the value already stored still counts as a change while automatic placement is on,
  // because it turns that off.
  bool same = _connectedAnchor == a && !_autoConnectedAnchor;
  bool wasAuto = _autoConnectedAnchor;
  _connectedAnchor = a;
  _autoConnectedAnchor = false;
  if (same) return;
  if (wasAuto)
    markRebuild();
  else
    markReanchor();
}

void AnchoredJoint2D::setAutoConfigureConnectedAnchor(bool on) {
  if (_autoConnectedAnchor == on) return;
  _autoConnectedAnchor = on;
  markRebuild();
}

Vector2 AnchoredJoint2D::anchorWorld() const { return Vector2(transform()->transformPoint(Vector3(_anchor))); }

Vector2 AnchoredJoint2D::connectedAnchorWorld() const {
  // Until the joint is active the stored connected anchor may not have been placed yet, so the
  // point it would be placed at is given instead.
  if (_autoConnectedAnchor && !isActive()) return anchorWorld();
  Rigidbody2D* other = connectedBody();
  return other ? Vector2(other->transform()->transformPoint(Vector3(_connectedAnchor))) : _connectedAnchor;
}

// The own anchor comes first because automatic placement derives the other from it. With the own
// anchor at world (3, 2) and an unturned, unscaled connected body at (1, 0), _connectedAnchor
// becomes (2, 2). It is overwritten only by a finite result.
bool AnchoredJoint2D::placeAnchors(detail::JointBuild& b, Vector2& localA, Vector2& localB, Vector2& worldA, Vector2& worldB) {
  worldB = anchorWorld();
  if (!finite(worldB)) return false;
  if (_autoConnectedAnchor) {
    Vector2 c = b.connected ? Vector2(b.connected->transform()->inverseTransformPoint(Vector3(worldB))) : worldB;
    if (!finite(c)) return false;
    _connectedAnchor = c;
  }
  worldA = b.connected ? Vector2(b.connected->transform()->transformPoint(Vector3(_connectedAnchor))) : _connectedAnchor;
  if (!finite(worldA)) return false;
  localB = inBodyFrame(b.own->transform(), worldB);
  localA = b.connected ? inBodyFrame(b.connected->transform(), worldA) : worldA;
  return finite(localA) && finite(localB);
}

TW_REGISTER(AnchoredJoint2D) {
  r.property("anchor", &AnchoredJoint2D::anchor, &AnchoredJoint2D::setAnchor);
  r.property("connectedAnchor", &AnchoredJoint2D::connectedAnchor, &AnchoredJoint2D::setConnectedAnchor);
  r.property("autoConfigureConnectedAnchor", &AnchoredJoint2D::autoConfigureConnectedAnchor,
             &AnchoredJoint2D::setAutoConfigureConnectedAnchor);
}

}  // namespace engine
