#pragma once
// Base of the 2D collision shapes. A collider belongs to the nearest Rigidbody2D on its object
// or an ancestor; without one it is static geometry. Its shape is defined in its transform's
// local space (scale included, negative scale mirrors it); shapes that a zero scale flattens
// are left out, with one warning.
//
// A collider that is enabled while no Physics2DModule exists stays inert until one is made.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/physics/PhysicsMaterial2D.h"

namespace engine {

class Rigidbody2D;
namespace detail {
struct Affine2;
struct ColliderLink;
struct ShapeDesc;
class World2D;
}  // namespace detail

class Collider2D : public Behaviour {
  TW_CLASS(Collider2D, Behaviour)
public:
  Collider2D();
  ~Collider2D() override;

  // A trigger reports overlaps (onTrigger*2D) instead of colliding.
  bool isTrigger() const { return _isTrigger; }
  void setIsTrigger(bool on);
  // Moves the shape in the collider's local space.
  Vector2 offset() const { return _offset; }
  void setOffset(Vector2 o);
  // Mass per unit area, used by bodies with useAutoMass.
  float density() const { return _density; }
  void setDensity(float d);

  // Own material; null uses the body's, then the defaults (friction 0.4, bounciness 0).
  const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return _material; }
  void setSharedMaterial(std::shared_ptr<PhysicsMaterial2D> m);
  // The material in effect (own, else the body's, else the defaults), and its two values.
  const PhysicsMaterial2D& surface() const;
  float friction() const { return surface().friction; }
  float bounciness() const { return surface().bounciness; }

  // The body this collider is part of; null for static geometry.
  Rigidbody2D* attachedRigidbody() const;
  // World-space box around the shape (z at the transform, no depth).
  Bounds bounds() const;
  bool overlapPoint(Vector2 worldPoint) const;
  // Whether the two colliders touched during the last step.
  bool isTouching(const Collider2D* other) const;
  bool isTouchingLayers(uint32_t layerMask) const;
  // Solver shapes currently made for this collider (0 when inert or degenerate).
  int shapeCount() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

protected:
  // Adds the shape, mapped by `toTarget` from the collider's local space, to `out`. Returns
  // false with `problem` set when nothing usable could be made.
  virtual bool buildShapes(const detail::Affine2& toTarget, std::vector<detail::ShapeDesc>& out,
                           std::string& problem) const = 0;
  // Subclasses call this when their geometry changes.
  void shapeChanged();

private:
  friend class detail::World2D;
  bool _isTrigger = false;
  Vector2 _offset;
  float _density = 1.0f;
  std::shared_ptr<PhysicsMaterial2D> _material;
  bool _warnedDegenerate = false;
  detail::ColliderLink* _link = nullptr;
};

}  // namespace engine
