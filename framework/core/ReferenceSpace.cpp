/*
 * Converts points by the reference's position alone and rotations by its rotation alone, so each
 * toWorldSpace undoes the matching toThisSpace.
 */
#include "framework/core/ReferenceSpace.h"

#include "engine/reflect/Registry.h"

using namespace engine;

Vector3 ReferenceSpace::toThisSpace(Vector3 position) const {
  Transform* t = spaceTransform.get();
  return t ? position - t->position() : position;
}

Quaternion ReferenceSpace::toThisSpace(Quaternion rotation) const {
  Transform* t = spaceTransform.get();
  // The inverse must stand on the left, since quaternion products depend on order and toWorldSpace
  // multiplies from that side.
  return t ? Quaternion::inverse(t->rotation()) * rotation : rotation;
}

Vector3 ReferenceSpace::toWorldSpace(Vector3 position) const {
  Transform* t = spaceTransform.get();
  return t ? position + t->position() : position;
}

Quaternion ReferenceSpace::toWorldSpace(Quaternion rotation) const {
  Transform* t = spaceTransform.get();
  return t ? t->rotation() * rotation : rotation;
}

TW_REGISTER(ReferenceSpace) { r.field("spaceTransform", &ReferenceSpace::spaceTransform); }
