// The queries of World2D: ray casts, shape and point overlaps, and the debug outlines.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/World2D.h"

namespace engine::detail {

namespace {

// Caps the ray length, so an infinite distance still gives a finite end point. A hit's fraction is
// measured along this capped length.
constexpr float kLongestRay = 1.0e5f;

// Nearest the camera (lowest z) first, then the most recently made.
void sortByDepth(std::vector<Collider2D*>& list) {
  // Depths are read once per collider up front, so the comparisons don't go back to the
  // transforms.
  std::vector<std::pair<float, Collider2D*>> keyed;
  keyed.reserve(list.size());
  for (Collider2D* c : list) keyed.emplace_back(c->transform()->position().z, c);
  std::sort(keyed.begin(), keyed.end(), [](const auto& l, const auto& r) {
    if (l.first != r.first) return l.first < r.first;
    // At equal depth the higher instance id goes first, which makes the order independent of how
    // the broad phase reported the colliders.
    return l.second->instanceId() > r.second->instanceId();
  });
  for (size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
}

// Adapts a callable to Box2D's callback interface. The query compares bounding boxes only, so fn
// gets candidates and has to do its own exact test.
template <class F>
void queryBox(b2World& world, const b2AABB& box, F&& fn) {
  struct Cb : b2QueryCallback {
    F* fn;
    bool ReportFixture(b2Fixture* f) override {
      (*fn)(f);
      return true;
    }
  } cb;
  cb.fn = &fn;
  world.QueryAABB(&cb, box);
}

}  // namespace

// The filter shared by all the queries here. A mask of 4 (binary 100) accepts layer 2 alone; the
// layer must lie in 0 to 31 for the shift to be defined.
bool World2D::acceptsFixture(b2Fixture* f, uint32_t layerMask) const {
  Collider2D* c = colliderOf(f);
  if (!c || !c->gameObject()) return false;
  if (!((layerMask >> c->gameObject()->layer()) & 1u)) return false;
  if (f->IsSensor() && !_settings.queriesHitTriggers) return false;
  return true;
}

std::vector<RaycastHit2D> World2D::raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
  std::vector<RaycastHit2D> hits;
  Vector2 dir = direction.normalized();
  // Written as !(distance >= 0) so that NaN is rejected along with negative values. Zero passes,
  // and can then report only colliders around the origin.
  if (dir == Vector2::zero() || !(distance >= 0) || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return hits;
  float length = std::min(distance, kLongestRay);
  b2Vec2 p1 = toB2(origin);

  // Colliders around the origin: reported at distance 0, or skipped, by the policy.
  std::unordered_set<Collider2D*> inside;
  b2AABB around;
  around.lowerBound = p1 - b2Vec2(1e-4f, 1e-4f);
  around.upperBound = p1 + b2Vec2(1e-4f, 1e-4f);
  // TestPoint is false for edge shapes, which have no interior, so an edge collider never counts
  // as being around the origin.
  queryBox(*_world, around, [&](b2Fixture* f) {
    if (acceptsFixture(f, layerMask) && f->TestPoint(p1)) inside.insert(colliderOf(f));
  });
  std::unordered_map<Collider2D*, RaycastHit2D> best;
  // There is no surface point to report here, so the hit takes the origin as its point and the
  // reversed ray direction as its normal.
  if (_settings.queriesStartInColliders)
    for (Collider2D* c : inside) best[c] = RaycastHit2D{c, nullptr, origin, -dir, 0.0f, 0.0f};

  // Box2D asserts that a ray has a non-zero length, so a zero-length cast stops at the hits found
  // above.
  if (length > 0) {
    struct Cb : b2RayCastCallback {
      World2D* self;
      uint32_t mask;
      float length;
      std::unordered_set<Collider2D*>* inside;
      std::unordered_map<Collider2D*, RaycastHit2D>* best;
      float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        // Returning -1 makes Box2D ignore this fixture and carry on with the ray unclipped.
        if (!self->acceptsFixture(f, mask)) return -1.0f;
        Collider2D* c = colliderOf(f);
        // Without this, a collider holding the origin could be hit again through another of its
        // fixtures, or show up although the policy skips it.
        if (inside->count(c)) return -1.0f;
        auto it = best->find(c);
        // Fixtures arrive in no particular order, and one collider may have several. With length
        // 10, fractions 0.4 and then 0.2 give distances 4 and 2, and the hit at 2 replaces the
        // first.
        if (it == best->end() || fraction * length < it->second.distance)
          (*best)[c] = RaycastHit2D{c, nullptr, fromB2(point), fromB2(normal), fraction * length, fraction};
        return 1.0f;  // keep going: every collider along the ray
      }
    } cb;
    cb.self = this;
    cb.mask = layerMask;
    cb.length = length;
    cb.inside = &inside;
    cb.best = &best;
    _world->RayCast(&cb, p1, p1 + length * toB2(dir));
  }
  for (auto& [c, h] : best) {
    h.rigidbody = c->attachedRigidbody();
    hits.push_back(h);
  }
  // The map's iteration order is unspecified; sorting puts the nearest hit first, with the higher
  // instance id winning ties.
  std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& l, const RaycastHit2D& r) {
    if (l.distance != r.distance) return l.distance < r.distance;
    return l.collider->instanceId() > r.collider->instanceId();
  });
  return hits;
}

std::vector<Collider2D*> World2D::overlapShape(const b2Shape& shape, const b2Transform& xf, uint32_t layerMask) {
  std::vector<Collider2D*> out;
  std::unordered_set<Collider2D*> seen;
  b2AABB box;
  // Only child 0 of the query shape is used, here and in the overlap test, which is the whole of a
  // circle, polygon or edge.
  shape.ComputeAABB(&box, xf, 0);
  queryBox(*_world, box, [&](b2Fixture* f) {
    if (!acceptsFixture(f, layerMask)) return;
    Collider2D* c = colliderOf(f);
    if (seen.count(c)) return;
    const b2Shape* s = f->GetShape();
    for (int32 i = 0; i < s->GetChildCount(); ++i) {
      if (b2TestOverlap(s, i, &shape, 0, f->GetBody()->GetTransform(), xf)) {
        // A collider is marked only once a fixture really overlaps, so a miss on one fixture
        // leaves its others to be tested.
        seen.insert(c);
        out.push_back(c);
        return;
      }
    }
  });
  sortByDepth(out);
  return out;
}

std::vector<Collider2D*> World2D::overlapPoint(Vector2 point, uint32_t layerMask) {
  std::vector<Collider2D*> out;
  std::unordered_set<Collider2D*> seen;
  b2Vec2 p = toB2(point);
  b2AABB box;
  // A tiny box around the point gathers the candidates; TestPoint then decides on the exact point.
  box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
  queryBox(*_world, box, [&](b2Fixture* f) {
    if (!acceptsFixture(f, layerMask) || !f->TestPoint(p)) return;
    Collider2D* c = colliderOf(f);
    if (seen.insert(c).second) out.push_back(c);
  });
  sortByDepth(out);
  return out;
}

DebugShapes2D World2D::debugShapes() {
  DebugShapes2D out;
  const Color staticColor(0.5f, 0.9f, 0.5f), kinematicColor(0.5f, 0.5f, 0.9f), dynamicColor(0.9f, 0.7f, 0.7f),
      sleepingColor(0.6f, 0.6f, 0.6f), triggerColor(1.0f, 1.0f, 0.3f), jointColor(0.5f, 0.8f, 0.8f),
      contactColor(1.0f, 0.2f, 0.2f);
  for (b2Body* body = _world->GetBodyList(); body; body = body->GetNext()) {
    const b2Transform& xf = body->GetTransform();
    // Only dynamic bodies show the sleeping colour; static and kinematic ones keep theirs whether
    // awake or not.
    Color base = body->GetType() == b2_staticBody      ? staticColor
                 : body->GetType() == b2_kinematicBody ? kinematicColor
                 : body->IsAwake()                     ? dynamicColor
                                                       : sleepingColor;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      Color color = f->IsSensor() ? triggerColor : base;
      const b2Shape* s = f->GetShape();
      switch (s->GetType()) {
        case b2Shape::e_circle: {
          auto* c = static_cast<const b2CircleShape*>(s);
          out.circles.push_back({fromB2(b2Mul(xf, c->m_p)), c->m_radius, color});
          break;
        }
        case b2Shape::e_polygon: {
          auto* p = static_cast<const b2PolygonShape*>(s);
          // The modulo closes the outline: with 4 vertices, i = 3 joins vertex 3 back to vertex 0.
          for (int32 i = 0; i < p->m_count; ++i)
            out.lines.push_back({fromB2(b2Mul(xf, p->m_vertices[i])), fromB2(b2Mul(xf, p->m_vertices[(i + 1) % p->m_count])), color});
          break;
        }
        case b2Shape::e_edge: {
          auto* e = static_cast<const b2EdgeShape*>(s);
          out.lines.push_back({fromB2(b2Mul(xf, e->m_vertex1)), fromB2(b2Mul(xf, e->m_vertex2)), color});
          break;
        }
        default: break;
      }
    }
  }
  for (b2Joint* j = _world->GetJointList(); j; j = j->GetNext())
    out.lines.push_back({fromB2(j->GetAnchorA()), fromB2(j->GetAnchorB()), jointColor});
  _contacts.forEachTouching([&](b2Contact* c) {
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    // Only the first pointCount entries of the world manifold are filled in, so the loop must not
    // run over the whole array.
    for (int32 i = 0; i < c->GetManifold()->pointCount; ++i) {
      Vector2 p = fromB2(wm.points[i]);
      out.circles.push_back({p, 0.05f, contactColor});
      out.lines.push_back({p, p + fromB2(wm.normal) * 0.25f, contactColor});
    }
  });
  return out;
}

}  // namespace engine::detail
