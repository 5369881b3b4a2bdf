#pragma once
// Position, rotation and scale of a scene object, local to its parent, with the world pose
// derived and cached. Every object has exactly one, as its first component.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class Space { Self, World };

class Transform final : public Component {
  TW_CLASS(Transform, Component)
public:
  Vector3 localPosition() const { return _localPosition; }
  void setLocalPosition(const Vector3& p);
  Quaternion localRotation() const { return _localRotation; }
  void setLocalRotation(const Quaternion& r);
  Vector3 localScale() const { return _localScale; }
  void setLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
  void setLocalEulerAngles(const Vector3& degrees) { setLocalRotation(Quaternion::euler(degrees.x, degrees.y, degrees.z)); }

  Vector3 position() const;
  void setPosition(const Vector3& p);
  Quaternion rotation() const;
  void setRotation(const Quaternion& r);
  void setPositionAndRotation(const Vector3& p, const Quaternion& r);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(const Vector3& degrees) { setRotation(Quaternion::euler(degrees.x, degrees.y, degrees.z)); }
  // World scale as the product of the local scales (negative allowed).
  Vector3 lossyScale() const;

  // Directions of the local axes in world space.
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  const Matrix4x4& localToWorldMatrix() const;
  // Kept with the world pose: a body's parent is inverted once, not once per body written.
  Matrix4x4 worldToLocalMatrix() const;
  // Points include position, rotation and scale; vectors rotation and scale; directions rotation only.
  Vector3 transformPoint(const Vector3& p) const { return localToWorldMatrix().multiplyPoint3x4(p); }
  Vector3 inverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().multiplyPoint3x4(p); }
  Vector3 transformVector(const Vector3& v) const { return localToWorldMatrix().multiplyVector(v); }
  Vector3 inverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().multiplyVector(v); }
  Vector3 transformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 inverseTransformDirection(const Vector3& d) const { return Quaternion::inverse(rotation()) * d; }

  void translate(const Vector3& delta, Space space = Space::Self);
  void rotate(const Vector3& eulerDegrees, Space space = Space::Self);

  // Hierarchy, forwarded to the scene objects.
  Transform* parent() const;
  void setParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* getChild(int index) const;
  int getSiblingIndex() const;
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();
  // The descendant at a path of names ("A/B"), or null.
  Transform* find(std::string_view path) const;
  Transform* root() const;
  bool isChildOf(const Transform* parent) const;

  // Set whenever the world pose changes; users clear it. Clearing brings the cached world pose
  // up to date, so that the next change of this transform or an ancestor sets it again.
  bool hasChanged() const { return _hasChanged; }
  void setHasChanged(bool changed);

private:
  friend class GameObject;
  friend class Scene;
  void markDirty();
  void updateWorld() const;

  Vector3 _localPosition = Vector3::zero();
  Quaternion _localRotation = Quaternion::identity();
  Vector3 _localScale = Vector3::one();
  mutable Matrix4x4 _world;
  mutable Quaternion _worldRotation;
  mutable Vector3 _worldScale;
  mutable Matrix4x4 _worldInverse;  // of _world, while _inverseKept
  mutable bool _dirty = true;
  mutable bool _inverseKept = false;
  bool _hasChanged = true;
};

}  // namespace engine
