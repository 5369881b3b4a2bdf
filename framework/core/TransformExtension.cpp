/*
 * Resets, copies, searches and rearranges transforms and their children. Operations that destroy,
 * activate or reparent children first take a list of the direct children and then work through
 * that list, so changes to the hierarchy cannot disturb the loop. Name searches and the layer
 * change walk the live hierarchy instead, downwards by recursion or upwards along the parents.
 */
#include "framework/core/TransformExtension.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/core/Text.h"

using namespace engine;

void TransformExtension::resetLocal(Transform* t, bool resetPosition) {
  if (!t) return;
  t->setLocalRotation(Quaternion::identity());
  t->setLocalScale(Vector3::one());
  if (resetPosition) t->setLocalPosition(Vector3::zero());
}

GameObject* TransformExtension::instantiateAtOrigo(GameObject* proto, GameObject* parent) {
  if (!proto) return nullptr;
  GameObject* copy = instantiate(proto, parent);
  // The copy starts with the template's own local values, so the reset has to follow the
  // instantiation.
  resetLocal(copy->transform(), true);
  return copy;
}

void TransformExtension::resetWorld(Transform* t, bool resetPosition) {
  if (!t) return;
  t->setRotation(Quaternion::identity());
  // Only the local scale is reset, so a scaled parent still affects the size of t.
  t->setLocalScale(Vector3::one());
  if (resetPosition) t->setPosition(Vector3::zero());
}

void TransformExtension::copyLocalValuesFrom(Transform* t, const Transform* from) {
  if (!t || !from) return;
  t->setLocalPosition(from->localPosition());
  t->setLocalRotation(from->localRotation());
  t->setLocalScale(from->localScale());
}

// Returns a separate list of the direct children, which stays valid while they are moved or
// destroyed. It does not test t, so callers must rule out null first.
std::vector<GameObject*> TransformExtension::children(const Transform* t) {
  std::vector<GameObject*> out;
  for (int i = 0; i < t->childCount(); ++i) out.push_back(t->getChild(i)->gameObject());
  return out;
}

void TransformExtension::destroyChild(GameObject* child) {
  child->setActive(false);
  Object::destroy(child);
}

void TransformExtension::destroyAllChildren(Transform* t) {
  destroyChildrenWhere(t, [](GameObject*) { return true; });
}

void TransformExtension::destroyAllChildrenExcept(Transform* t, const Transform* oneToSave) {
  // Compares direct children only: if oneToSave is null or sits deeper in the hierarchy, no child
  // is spared.
  destroyChildrenWhere(t, [oneToSave](GameObject* c) { return c->transform() != oneToSave; });
}

void TransformExtension::setActiveChildren(Transform* t, bool to) {
  if (!t) return;
  for (GameObject* c : children(t)) c->setActive(to);
}

int TransformExtension::getActiveChildCount(const Transform* t) { return int(getActiveChildren(t).size()); }

std::vector<Transform*> TransformExtension::getActiveChildren(const Transform* t) {
  std::vector<Transform*> out;
  if (!t) return out;
  for (GameObject* c : children(t))
    if (c->activeSelf()) out.push_back(c->transform());
  return out;
}

void TransformExtension::parentToOrigo(Transform* t, Transform* child) {
  if (!t || !child) return;
  child->setParent(t, false);
  resetLocal(child, true);
}

void TransformExtension::parentAllChildrenTo(Transform* t, Transform* target, bool recursive) {
  if (!t || !target) return;
  // The separate list matters here: setParent takes the child away from t, so a loop by index over
  // t would skip the sibling that moves into its place.
  for (GameObject* c : children(t)) {
    c->transform()->setParent(target, true);
    // The recursion flattens the hierarchy: with b under a under t, both a and b end up directly
    // under target.
    if (recursive) parentAllChildrenTo(c->transform(), target, true);
  }
}

Transform* TransformExtension::findWithNameVerbose(Transform* t, std::string_view name) {
  Transform* found = t ? t->find(name) : nullptr;
  if (!found) Log::error(cat("Cannot find SceneObject with name: ", name));
  return found;
}

// The first match in depth-first order wins, so a deep match under the first child is returned
// before a direct child that comes later.
Transform* TransformExtension::searchChildren(Transform* t, std::string_view name) {
  if (!t) return nullptr;
  if (t->name() == name) return t;
  for (int i = 0; i < t->childCount(); ++i)
    if (Transform* found = searchChildren(t->getChild(i), name)) return found;
  return nullptr;
}

Transform* TransformExtension::searchParents(Transform* t, std::string_view name) {
  for (; t; t = t->parent())
    if (t->name() == name) return t;
  return nullptr;
}

void TransformExtension::lookAt2D(Transform* t, const Transform* target) {
  // A null target leaves the rotation as it was.
  if (target) lookAt2D(t, target->position());
}

void TransformExtension::lookAt2D(Transform* t, Vector3 target) {
  if (!t) return;
  Vector3 d = target - t->position();
  // The angle is measured from the positive x axis, so the local x axis ends up pointing at the
  // target: an offset of (0, 1) gives 90 degrees. The z difference is ignored, and a zero offset
  // gives angle 0. Any earlier tilt about x or y is replaced.
  t->setRotation(Quaternion::euler(0, 0, std::atan2(d.y, d.x) * Mathf::Rad2Deg));
}

void TransformExtension::setLayerRecursively(Transform* t, int layer) {
  if (!t) return;
  t->gameObject()->setLayer(layer);
  for (int i = 0; i < t->childCount(); ++i) setLayerRecursively(t->getChild(i), layer);
}
