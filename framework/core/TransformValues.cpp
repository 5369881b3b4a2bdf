/*
 * Stores the pose of a transform in five fields and writes it back later; the static functions
 * copy chosen parts straight from one transform to another without a snapshot. The fields are also
 * registered for reflection.
 */
#include "framework/core/TransformValues.h"

#include "engine/reflect/Registry.h"

using namespace engine;

void TransformValues::copyFrom(const Transform* t) {
  // A null source keeps the values of the previous snapshot.
  if (!t) return;
  position = t->position();
  rotation = t->rotation();
  localPosition = t->localPosition();
  localRotation = t->localRotation();
  localScale = t->localScale();
}

void TransformValues::copyTo(Transform* t) const {
  if (!t) return;
  t->setPosition(position);
  t->setRotation(rotation);
  // The local values replace the world pose just set. Under a parent placed differently from the
  // source's, the target therefore gets the same place relative to its parent, not the same place
  // in the world.
  t->setLocalPosition(localPosition);
  t->setLocalRotation(localRotation);
  t->setLocalScale(localScale);
}

void TransformValues::copy(const Transform* from, Transform* to, bool pos, bool rot) {
  if (!from || !to) return;
  if (pos) to->setPosition(from->position());
  if (rot) to->setRotation(from->rotation());
}

void TransformValues::copyLocal(const Transform* from, Transform* to, bool pos, bool rot, bool scale) {
  if (!from || !to) return;
  if (pos) to->setLocalPosition(from->localPosition());
  if (rot) to->setLocalRotation(from->localRotation());
  if (scale) to->setLocalScale(from->localScale());
}

TW_REGISTER(TransformValues) {
  r.field("position", &TransformValues::position);
  r.field("rotation", &TransformValues::rotation);
  r.field("localPosition", &TransformValues::localPosition);
  r.field("localRotation", &TransformValues::localRotation);
  r.field("localScale", &TransformValues::localScale);
}
