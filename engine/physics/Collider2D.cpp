/*
 * Connects a 2D collider to the current World2D, which keeps the solver fixtures behind the
 * collider's link. Setters for trigger, offset and density store the value and report it through
 * shapeChanged. Geometry queries flush the world before reading fixtures, so they see changes
 * still waiting there. The world is looked up on each call and may be null: setters then only
 * store, and overlap and touch queries answer false.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>

#include "engine/core/ClassCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/World2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

using detail::World2D;

Collider2D::Collider2D() = default;

// The derived part is already gone here, so the pure virtual buildShapes can no longer be called
// on this collider.
Collider2D::~Collider2D() {
  if (World2D* w = World2D::current()) {
    if (_link) w->detachCollider(this);
    w->forgetCollider(instanceId());
  }
}

void Collider2D::onEnable() {
  if (World2D* w = World2D::current()) w->attachCollider(this);
}

void Collider2D::onDisable() {
  if (World2D* w = World2D::current()) w->detachCollider(this);
}

void Collider2D::onDestroy() {
  if (World2D* w = World2D::current()) w->forgetCollider(instanceId());
}

// Clearing the flag lets the new geometry be warned about again if it is degenerate too.
void Collider2D::shapeChanged() {
  _warnedDegenerate = false;
  if (World2D* w = World2D::current()) w->colliderChanged(this);
}

void Collider2D::setIsTrigger(bool on) {
  if (_isTrigger == on) return;
  _isTrigger = on;
  shapeChanged();
}

void Collider2D::setOffset(Vector2 o) {
  if (_offset == o) return;
  _offset = o;
  shapeChanged();
}

void Collider2D::setDensity(float d) {
  if (_density == d) return;
  _density = d;
  shapeChanged();
}

// Sends no shapeChanged: surface() reads the pointer on each call, so friction() and bounciness()
// follow at once.
void Collider2D::setSharedMaterial(std::shared_ptr<PhysicsMaterial2D> m) { _material = std::move(m); }

const PhysicsMaterial2D& Collider2D::surface() const {
  static const PhysicsMaterial2D defaults;
  if (_material) return *_material;
  Rigidbody2D* rb = attachedRigidbody();
  return rb && rb->sharedMaterial() ? *rb->sharedMaterial() : defaults;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // A built link is final: without a body the collider is static, and the hierarchy is not
  // searched.
  if (_link && _link->built) return _link->body ? _link->body->owner : nullptr;
  // Not built yet: the nearest enabled body on the object or above.
  for (GameObject* o = gameObject(); o; o = o->parent())
    for (auto& c : o->components())
      if (auto* rb = classCast<Rigidbody2D>(c.get()); rb && rb->enabled()) return rb;
  return nullptr;
}

Bounds Collider2D::bounds() const {
  Vector3 origin = transform()->position();
  std::vector<detail::ShapeDesc> shapes;
  if (World2D* w = World2D::current(); w && _link) {
    w->flush();
    // From the solver shapes, exactly as simulated.
    b2AABB box;
    bool any = false;
    for (b2Fixture* f : _link->fixtures) {
      const b2Transform& xf = f->GetBody()->GetTransform();
      // A chain shape has one child per edge, so the box must join them all.
      for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
        b2AABB a;
        f->GetShape()->ComputeAABB(&a, xf, i);
        if (!any) box = a;
        else box.Combine(a);
        any = true;
      }
    }
    if (!any) return Bounds(origin, Vector3::zero());
    Bounds b;
    b.setMinMax(Vector3(box.lowerBound.x, box.lowerBound.y, origin.z), Vector3(box.upperBound.x, box.upperBound.y, origin.z));
    return b;
  }
  std::string problem;
  // The result is ignored: with no shapes, the zero-size box at the transform's position is
  // returned.
  buildShapes(detail::Affine2::fromMatrix(transform()->localToWorldMatrix()), shapes, problem);
  bool any = false;
  Bounds b(origin, Vector3::zero());
  auto add = [&](Vector2 lo, Vector2 hi) {
    Vector3 l(lo.x, lo.y, origin.z), h(hi.x, hi.y, origin.z);
    // The first shape replaces the starting box instead of growing it. With the transform at x 0
    // and a shape from 5 to 6, growing would give 0 to 6.
    if (!any) b.setMinMax(l, h);
    else {
      b.encapsulate(l);
      b.encapsulate(h);
    }
    any = true;
  };
  for (const auto& s : shapes) {
    if (s.kind == detail::ShapeDesc::Circle) {
      add(s.center - Vector2(s.radius, s.radius), s.center + Vector2(s.radius, s.radius));
      continue;
    }
    // A point at (1, 2) with radius 0.25 adds the box (0.75, 1.75) to (1.25, 2.25).
    for (Vector2 p : s.points) add(p - Vector2(s.radius, s.radius), p + Vector2(s.radius, s.radius));
  }
  return b;
}

bool Collider2D::overlapPoint(Vector2 worldPoint) const {
  World2D* w = World2D::current();
  if (!w || !_link) return false;
  w->flush();
  // Box2D's edge and chain shapes contain no points, so such fixtures never match.
  for (b2Fixture* f : _link->fixtures)
    if (f->TestPoint(World2D::toB2(worldPoint))) return true;
  return false;
}

bool Collider2D::isTouching(const Collider2D* other) const {
  World2D* w = World2D::current();
  return w && w->contacts().isTouching(this, other);
}

bool Collider2D::isTouchingLayers(uint32_t layerMask) const {
  World2D* w = World2D::current();
  return w && w->contacts().isTouchingLayers(this, layerMask);
}

int Collider2D::shapeCount() const {
  World2D* w = World2D::current();
  if (!w || !_link) return 0;
  w->flush();
  return int(_link->fixtures.size());
}

// Values written through these properties pass the setters, so a changed offset reaches the world
// as well.
TW_REGISTER(Collider2D) {
  r.property("isTrigger", &Collider2D::isTrigger, &Collider2D::setIsTrigger);
  r.property("offset", &Collider2D::offset, &Collider2D::setOffset);
  r.property("density", &Collider2D::density, &Collider2D::setDensity);
  r.property("sharedMaterial", &Collider2D::sharedMaterial, &Collider2D::setSharedMaterial);
}

}  // namespace engine
