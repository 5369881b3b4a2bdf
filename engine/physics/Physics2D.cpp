/*
 * Forwards static calls to whichever World2D is current, looking it up per call and keeping no
 * mutable state in this code. Setters get the world through worldFor, getters fall back on one
 * shared set of defaults, and spatial queries go through queryWorld, which flushes pending changes
 * first. The single and NonAlloc overlap forms are cut from the result of the matching All form,
 * so both inherit its order and filtering. Pointer dispatch keeps the pressed collider in the
 * world between calls, so a drag or release only has a target after a press that hit something.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/detail/World2D.h"

namespace engine {

using detail::World2D;

namespace {

const detail::WorldSettings2D& defaults() {
  // Built on first use and const, so no setter can alter what the getters report while no world
  // exists.
  static const detail::WorldSettings2D d;
  return d;
}

// `what` only names the caller in the warning. The result can be null, so each setter tests it
// before use.
World2D* worldFor(const char* what) {
  World2D* w = World2D::current();
  if (!w) Log::warning(cat("Physics2D: ", what, " needs a Physics2DModule; ignored"));
  return w;
}

// The world of the current module, brought up to date for a query.
World2D* queryWorld() {
  World2D* w = World2D::current();
  // The flush must come before the query, or shapes would be tested at their old poses. With no
  // world this returns null silently, unlike worldFor.
  if (w) w->flush();
  return w;
}

// Guards both the index into the 32 layer masks and the shift by a layer number, which is
// undefined for a 32-bit value at 32 or more.
bool validLayer(int layer) { return layer >= 0 && layer < 32; }

// Copies the leading results that fit and returns how many were written. With 5 found and room for
// 3 it writes the first 3 and returns 3; with 2 found, the slots past the second keep their old
// contents.
template <class T>
int fill(const std::vector<T>& found, std::span<T> out) {
  size_t n = std::min(found.size(), out.size());
  std::copy_n(found.begin(), n, out.begin());
  return int(n);
}

b2PolygonShape boxShape(Vector2 size, float angleDegrees, b2Transform& xf, Vector2 point) {
  b2PolygonShape box;
  // SetAsBox takes half extents, hence the 0.5. The sign of the size is dropped and each half is
  // at least 1e-4, so a flat box keeps some area: size (-2, 0) gives halves 1 and 0.0001.
  box.SetAsBox(std::max(std::abs(size.x) * 0.5f, 1e-4f), std::max(std::abs(size.y) * 0.5f, 1e-4f));
  // The box is centred on its own origin; position and rotation live only in xf, which the caller
  // must pass along with the shape.
  xf.Set(World2D::toB2(point), angleDegrees * Mathf::Deg2Rad);
  return box;
}

}  // namespace

Vector2 Physics2D::gravity() {
  World2D* w = World2D::current();
  return w ? w->settings().gravity : defaults().gravity;
}

void Physics2D::setGravity(Vector2 g) {
  // Goes through the world's own setter instead of writing the settings field, because a change
  // must also wake sleeping bodies.
  if (World2D* w = worldFor("setGravity")) w->setGravity(g);
}

int Physics2D::velocityIterations() {
  World2D* w = World2D::current();
  return w ? w->settings().velocityIterations : defaults().velocityIterations;
}

void Physics2D::setVelocityIterations(int n) {
  // Zero and negative counts are stored as 1.
  if (World2D* w = worldFor("setVelocityIterations")) w->settings().velocityIterations = std::max(1, n);
}

int Physics2D::positionIterations() {
  World2D* w = World2D::current();
  return w ? w->settings().positionIterations : defaults().positionIterations;
}

void Physics2D::setPositionIterations(int n) {
  if (World2D* w = worldFor("setPositionIterations")) w->settings().positionIterations = std::max(1, n);
}

bool Physics2D::queriesHitTriggers() {
  World2D* w = World2D::current();
  return w ? w->settings().queriesHitTriggers : defaults().queriesHitTriggers;
}

void Physics2D::setQueriesHitTriggers(bool on) {
  if (World2D* w = worldFor("setQueriesHitTriggers")) w->settings().queriesHitTriggers = on;
}

bool Physics2D::queriesStartInColliders() {
  World2D* w = World2D::current();
  return w ? w->settings().queriesStartInColliders : defaults().queriesStartInColliders;
}

void Physics2D::setQueriesStartInColliders(bool on) {
  if (World2D* w = worldFor("setQueriesStartInColliders")) w->settings().queriesStartInColliders = on;
}

void Physics2D::ignoreLayerCollision(int a, int b, bool ignore) {
  if (!validLayer(a) || !validLayer(b)) {
    Log::error(cat("Physics2D: layers ", a, " and ", b, " must be within 0..31"));
    return;
  }
  World2D* w = worldFor("ignoreLayerCollision");
  if (!w) return;
  uint32_t* m = w->settings().layerMasks;
  if (ignore) {
    // Both rows are written because either layer's mask may be read. For layers 2 and 5, bit 5 of
    // m[2] and bit 2 of m[5] are cleared.
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  } else {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  }
  // Runs after the masks are written, so existing contacts are judged by the new values.
  w->refilterLayers(a, b);
}

bool Physics2D::getIgnoreLayerCollision(int a, int b) {
  // An invalid layer reads as not ignored, although its collision mask reads as 0.
  if (!validLayer(a) || !validLayer(b)) return false;
  return !((getLayerCollisionMask(a) >> b) & 1u);
}

uint32_t Physics2D::getLayerCollisionMask(int layer) {
  if (!validLayer(layer)) return 0;
  World2D* w = World2D::current();
  return w ? w->settings().layerMasks[layer] : defaults().layerMasks[layer];
}

void Physics2D::setLayerCollisionMask(int layer, uint32_t mask) {
  if (!validLayer(layer)) {
    Log::error(cat("Physics2D: layer ", layer, " must be within 0..31"));
    return;
  }
  World2D* w = worldFor("setLayerCollisionMask");
  if (!w) return;
  // The matrix stays symmetric.
  for (int other = 0; other < 32; ++other) {
    bool on = (mask >> other) & 1u;
    uint32_t* m = w->settings().layerMasks;
    // The mask replaces the whole row, and each other layer's bit for this one follows. With layer
    // 3 and mask 0b10, m[3] becomes 0b10, m[1] gains bit 3 and every other row loses it.
    m[layer] = on ? (m[layer] | (1u << other)) : (m[layer] & ~(1u << other));
    m[other] = on ? (m[other] | (1u << layer)) : (m[other] & ~(1u << layer));
  }
  // A separate loop, so refiltering starts only once the whole matrix is final.
  for (int other = 0; other < 32; ++other) w->refilterLayers(layer, other);
}

void Physics2D::ignoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
  // Null or identical colliders are dropped before the world lookup, so they cause no warning.
  if (!a || !b || a == b) return;
  if (World2D* w = worldFor("ignoreCollision")) w->setIgnorePair(a, b, ignore);
}

bool Physics2D::getIgnoreCollision(const Collider2D* a, const Collider2D* b) {
  World2D* w = World2D::current();
  return w && a && b && w->ignoresPair(a->instanceId(), b->instanceId());
}

bool Physics2D::isTouching(const Collider2D* a, const Collider2D* b) {
  World2D* w = World2D::current();
  return w && w->contacts().isTouching(a, b);
}

RaycastHit2D Physics2D::raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
  World2D* w = queryWorld();
  if (!w) return {};
  auto hits = w->raycast(origin, direction, distance, layerMask);
  // The world returns hits nearest first, so the front one is the closest; a default hit tests as
  // false.
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::raycastAll(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
  World2D* w = queryWorld();
  return w ? w->raycast(origin, direction, distance, layerMask) : std::vector<RaycastHit2D>{};
}

int Physics2D::raycastNonAlloc(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results, float distance,
                               uint32_t layerMask) {
  return fill(raycastAll(origin, direction, distance, layerMask), results);
}

std::vector<Collider2D*> Physics2D::overlapCircleAll(Vector2 point, float radius, uint32_t layerMask) {
  World2D* w = queryWorld();
  // Written as a negated comparison so that a NaN radius is rejected along with negative ones.
  if (!w || !(radius >= 0)) return {};
  b2CircleShape circle;
  circle.m_p.SetZero();
  // A zero radius is accepted and tested as a circle of 1e-4.
  circle.m_radius = std::max(radius, 1e-4f);
  b2Transform xf(World2D::toB2(point), b2Rot(0));
  return w->overlapShape(circle, xf, layerMask);
}

Collider2D* Physics2D::overlapCircle(Vector2 point, float radius, uint32_t layerMask) {
  auto all = overlapCircleAll(point, radius, layerMask);
  return all.empty() ? nullptr : all.front();
}

int Physics2D::overlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results, uint32_t layerMask) {
  return fill(overlapCircleAll(point, radius, layerMask), results);
}

std::vector<Collider2D*> Physics2D::overlapBoxAll(Vector2 point, Vector2 size, float angleDegrees, uint32_t layerMask) {
  World2D* w = queryWorld();
  if (!w) return {};
  b2Transform xf;
  b2PolygonShape box = boxShape(size, angleDegrees, xf, point);
  return w->overlapShape(box, xf, layerMask);
}

Collider2D* Physics2D::overlapBox(Vector2 point, Vector2 size, float angleDegrees, uint32_t layerMask) {
  auto all = overlapBoxAll(point, size, angleDegrees, layerMask);
  return all.empty() ? nullptr : all.front();
}

int Physics2D::overlapBoxNonAlloc(Vector2 point, Vector2 size, float angleDegrees, std::span<Collider2D*> results,
                                  uint32_t layerMask) {
  return fill(overlapBoxAll(point, size, angleDegrees, layerMask), results);
}

std::vector<Collider2D*> Physics2D::overlapPointAll(Vector2 point, uint32_t layerMask) {
  World2D* w = queryWorld();
  return w ? w->overlapPoint(point, layerMask) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::overlapPoint(Vector2 point, uint32_t layerMask) {
  auto all = overlapPointAll(point, layerMask);
  return all.empty() ? nullptr : all.front();
}

int Physics2D::overlapPointNonAlloc(Vector2 point, std::span<Collider2D*> results, uint32_t layerMask) {
  return fill(overlapPointAll(point, layerMask), results);
}

void Physics2D::dispatchPointer(Vector2 worldPoint, PointerPhase phase) {
  World2D* w = World2D::current();
  if (!w) return;
  Collider2D* target = nullptr;
  if (phase == PointerPhase::Down) {
    target = overlapPoint(worldPoint);
    // Stored even when null, so a press on empty space clears the earlier target and the following
    // drags find nothing.
    w->pressed = Ref<Collider2D>(target);
  } else {
    target = w->pressed.get();
    // Cleared before the handlers run; `target` still holds the collider for this release.
    if (phase == PointerPhase::Up) w->pressed.reset();
  }
  // A drag with nothing pressed, every frame the finger is down, costs no update.
  if (!target) return;
  // A press was already flushed by overlapPoint, but a drag or release reaches this point without
  // one.
  w->flush();
  // Handlers are gathered first because a callback may add or remove components, which would upset
  // a loop over the live list.
  std::vector<Ref<Component>> handlers;
  for (auto& c : target->gameObject()->components())
    if (dynamic_cast<ColliderPointerHandler*>(c.get())) handlers.emplace_back(c.get());
  for (auto& r : handlers) {
    auto* h = dynamic_cast<ColliderPointerHandler*>(r.get());
    // The reference is resolved again just before each call, so a component that an earlier
    // handler destroyed is skipped.
    if (!h) continue;
    switch (phase) {
      case PointerPhase::Down: h->onColliderPointerDown(worldPoint); break;
      case PointerPhase::Drag: h->onColliderPointerDrag(worldPoint); break;
      case PointerPhase::Up: h->onColliderPointerUp(worldPoint); break;
    }
  }
}

Physics2D::ReadPass::ReadPass() : _world(World2D::current()) {
  if (_world) _world->beginReadPass();
}

Physics2D::ReadPass::~ReadPass() {
  // The pass is ended only on the world that began it, and only while that world is still current;
  // a module replaced meanwhile is left alone.
  if (_world && _world == World2D::current()) _world->endReadPass();
}

DebugShapes2D Physics2D::debugShapes() {
  // As the world is, unflushed: looking at it must not change what it does next.
  World2D* w = World2D::current();
  return w ? w->debugShapes() : DebugShapes2D{};
}

}  // namespace engine
