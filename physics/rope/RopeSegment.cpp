/*
 * Keeps one link's size, end points and joints for the rope and its meshes. Size reads go through
 * cachedScale, which SetScale keeps in step with the transform, and a cut is only decided here
 * before the owning rope carries it out.
 */
#include "physics/rope/RopeSegment.h"

#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/reflect/Registry.h"
#include "physics/rope/Rope.h"

using namespace engine;

TW_REGISTER(RopeSegment) {
  r.field("self", &RopeSegment::self);
  r.field("next", &RopeSegment::next);
  r.field("rope", &RopeSegment::rope);
  r.field("cachedScale", &RopeSegment::cachedScale);
  r.field("templateReference", &RopeSegment::templateReference);
}

void RopeSegment::Init(GameObject* templ, int index, Rope* owner) {
  templateReference = templ;
  gameObject()->setName(cat("Rope Segment #", index));
  rope = owner;
  self = getComponent<HingeJoint2D>();
}

float RopeSegment::LinkScaledSize() {
  // Zero means not known yet, so a link scaled to zero reads its transform on each call.
  if (cachedScale == Vector3::zero()) cachedScale = transform()->localScale();
  return cachedScale.x;
}

// Scale changes must come through here, since a non-zero cache is not read again.
void RopeSegment::SetScale(Vector3 scale) {
  transform()->setLocalScale(scale);
  cachedScale = scale;
}

Vector2 RopeSegment::GlobalEndPosition() const {
  return GlobalEndPosition(rope ? rope->UnscaledSegmentColliderSize() : 0.0f);
}

Vector2 RopeSegment::GlobalEndPosition(float length) const {
  return Vector2(transform()->transformPoint(Vector3(length, 0, 0)));
}

Vector2 RopeSegment::NextConnectedAnchor() const {
  if (auto* hinge = dynamic_cast<HingeJoint2D*>(next.get())) return hinge->connectedAnchor();
  if (auto* spring = dynamic_cast<SpringJoint2D*>(next.get())) return spring->connectedAnchor();
  return Vector2::zero();
}

void RopeSegment::SetNext(Joint2D* joint) { next = joint; }

// For a link from 0 to 1 cut at 0.7, the squared distances are 0.09 to the far end and 0.49 to the
// origin, so keep is true.
void RopeSegment::Cut(Vector3 cutGlobalPosition, Vector2 velocity) {
  if (!rope) return;
  Vector2 p(cutGlobalPosition);
  Vector2 origin(transform()->position());
  // A tie gives the link to the second piece.
  bool keep = (p - GlobalEndPosition()).sqrMagnitude() < (p - origin).sqrMagnitude();
  rope->Cut(this, keep, velocity);
}
