/*
 * Keeps a local pose and derives the world pose from it on demand. Local setters store their value
 * and mark this transform and its descendants dirty; world getters refresh the cache through
 * updateWorld first. World setters convert into the parent's space and go through the local
 * setters, so invalidation has one path. Hierarchy calls are forwarded to GameObject.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

namespace engine {

void Transform::setHasChanged(bool changed) {
  if (!changed) updateWorld();
  _hasChanged = changed;
}

void Transform::markDirty() {
  // Descendants of a dirty transform are dirty and marked changed already: clearing the mark
  // cleans the transform first.
  if (_dirty) return;
  _dirty = true;
  _hasChanged = true;
  if (GameObject* go = gameObject())
    for (size_t i = 0; i < go->childCount(); ++i) go->child(i)->transform()->markDirty();
}

// Recurses upward through the parent's getters until it meets a clean ancestor or the root. A
// transform thus becomes clean after its ancestors, which is what lets markDirty stop at a dirty
// one.
void Transform::updateWorld() const {
  if (!_dirty) return;
  Transform* p = parent();
  Matrix4x4 local = Matrix4x4::trs(_localPosition, _localRotation, _localScale);
  if (p) {
    _world = p->localToWorldMatrix() * local;
    _worldRotation = p->rotation() * _localRotation;
    Vector3 ps = p->lossyScale();
    _worldScale = Vector3(ps.x * _localScale.x, ps.y * _localScale.y, ps.z * _localScale.z);
  } else {
    _world = local;
    _worldRotation = _localRotation;
    _worldScale = _localScale;
  }
  _dirty = false;
  // The inverse is rebuilt on the next request; leaving it kept would pair the new matrix with the
  // old inverse.
  _inverseKept = false;
}

void Transform::setLocalPosition(const Vector3& p) {
  _localPosition = p;
  _dirty = false;  // force the descent so children are marked too
  markDirty();
}

void Transform::setLocalRotation(const Quaternion& r) {
  _localRotation = r.normalized();
  _dirty = false;
  markDirty();
}

void Transform::setLocalScale(const Vector3& s) {
  _localScale = s;
  _dirty = false;
  markDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  updateWorld();
  return _world;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
  updateWorld();
  if (!_inverseKept) {
    _worldInverse = _world.inverse();
    _inverseKept = true;
  }
  return _worldInverse;
}

Vector3 Transform::position() const {
  updateWorld();
  return Vector3(_world.m[12], _world.m[13], _world.m[14]);
}

void Transform::setPosition(const Vector3& p) {
  Transform* par = parent();
  // With an unrotated, unscaled parent at (10, 0, 0), a world p of (12, 0, 0) is stored as (2, 0,
  // 0).
  setLocalPosition(par ? par->worldToLocalMatrix().multiplyPoint3x4(p) : p);
}

Quaternion Transform::rotation() const {
  updateWorld();
  return _worldRotation;
}

void Transform::setRotation(const Quaternion& r) {
  Transform* par = parent();
  // World rotation is parent * local, so the parent's inverse on the left leaves the local part.
  setLocalRotation(par ? Quaternion::inverse(par->rotation()) * r : r);
}

void Transform::setPositionAndRotation(const Vector3& p, const Quaternion& r) {
  setPosition(p);
  setRotation(r);
}

Vector3 Transform::lossyScale() const {
  updateWorld();
  return _worldScale;
}

// In Self space delta is turned by the rotation but not scaled, so its length stays in world
// units.
void Transform::translate(const Vector3& delta, Space space) {
  if (space == Space::World) setPosition(position() + delta);
  else setPosition(position() + transformDirection(delta));
}

void Transform::rotate(const Vector3& eulerDegrees, Space space) {
  Quaternion q = Quaternion::euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z);
  // Multiplying on the right turns about the local axes, on the left about the world's.
  if (space == Space::Self) setLocalRotation(_localRotation * q);
  else setRotation(q * rotation());
}

Transform* Transform::parent() const {
  GameObject* go = gameObject();
  return go && go->parent() ? go->parent()->transform() : nullptr;
}

void Transform::setParent(Transform* p, bool worldPositionStays) {
  if (GameObject* go = gameObject()) go->setParent(p ? p->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return gameObject() ? int(gameObject()->childCount()) : 0; }

Transform* Transform::getChild(int index) const {
  // The sign is tested before the cast, since -1 as size_t would be a huge index.
  GameObject* c = gameObject() && index >= 0 ? gameObject()->child(size_t(index)) : nullptr;
  return c ? c->transform() : nullptr;
}

int Transform::getSiblingIndex() const { return gameObject() ? gameObject()->siblingIndex() : 0; }

void Transform::setSiblingIndex(int index) {
  if (GameObject* go = gameObject()) go->setSiblingIndex(index);
}

void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

Transform* Transform::find(std::string_view path) const {
  GameObject* c = gameObject() ? gameObject()->findChild(path) : nullptr;
  return c ? c->transform() : nullptr;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return const_cast<Transform*>(t);
}

// The walk starts at this transform, so it counts as a child of itself; a null p gives false.
bool Transform::isChildOf(const Transform* p) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == p) return true;
  return false;
}

TW_REGISTER(Transform) {
  r.property("localPosition", &Transform::localPosition, &Transform::setLocalPosition);
  r.property("localRotation", &Transform::localRotation, &Transform::setLocalRotation);
  r.property("localScale", &Transform::localScale, &Transform::setLocalScale);
}

}  // namespace engine
