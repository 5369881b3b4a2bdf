/*
 * Answers 3D overlap queries by treating each shape as a segment with a radius. Both public
 * queries go through overlap(), which walks the world's colliders, filters by layer and trigger
 * setting, and compares segmentDistance() with the sum of the radii. Gravity and the global
 * trigger setting live in the current World3D; without one, reads give defaults and writes are
 * dropped with a warning.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/World3D.h"

namespace engine {

namespace {

Vector3 closestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
  Vector3 ab = b - a;
  float len2 = Vector3::dot(ab, ab);
  // A segment without length would divide by zero below.
  if (len2 <= 0) return a;
  float t = std::clamp(Vector3::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

std::vector<Collider*> overlap(Vector3 p0, Vector3 p1, float radius, uint32_t mask, QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  detail::World3D* w = detail::World3D::current();
  // Written as a negation so that a NaN radius is refused along with negative ones; 0 is a valid
  // point or line query.
  if (!w || !(radius >= 0)) return out;
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && w->queriesHitTriggers);
  for (Collider* c : w->colliders()) {
    if (!Layers::inMask(c->gameObject()->layer(), mask)) continue;
    if (c->isTrigger() && !hitTriggers) continue;
    Vector3 q0, q1;
    float r;
    c->worldCapsule(q0, q1, r);
    // The comparison is inclusive, so shapes that just touch count as overlapping.
    if (Physics::segmentDistance(p0, p1, q0, q1) <= radius + r) out.push_back(c);
  }
  return out;
}

}  // namespace

float Physics::segmentDistance(Vector3 a0, Vector3 a1, Vector3 b0, Vector3 b1) {
  // Closest points of two segments (clamped parameters, degenerate segments as points).
  Vector3 d1 = a1 - a0, d2 = b1 - b0, r = a0 - b0;
  float a = Vector3::dot(d1, d1), e = Vector3::dot(d2, d2), f = Vector3::dot(d2, r);
  float s = 0, t = 0;
  const float eps = 1e-12f;
  if (a <= eps && e <= eps) return Vector3::distance(a0, b0);
  if (a <= eps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = Vector3::dot(d1, r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = Vector3::dot(d1, d2);
      float denom = a * e - b * b;
      // Parallel segments make denom vanish; any s will do then, so it starts at 0 and t follows
      // from it.
      s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // When t leaves 0..1 it is clamped and s solved again for that end. For (0,0,0)-(2,0,0)
      // against (1,1,0)-(1,3,0), s is 0.5 and t is -0.5; t becomes 0, s stays 0.5 and the distance
      // is 1.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  Vector3 pa = a0 + d1 * s, pb = b0 + d2 * t;
  // Guard against rounding in the clamped cases.
  float best = Vector3::distance(pa, pb);
  best = std::min(best, Vector3::distance(closestOnSegment(a0, b0, b1), a0));
  best = std::min(best, Vector3::distance(closestOnSegment(a1, b0, b1), a1));
  best = std::min(best, Vector3::distance(closestOnSegment(b0, a0, a1), b0));
  best = std::min(best, Vector3::distance(closestOnSegment(b1, a0, a1), b1));
  return best;
}

Vector3 Physics::gravity() {
  detail::World3D* w = detail::World3D::current();
  return w ? w->gravity : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::setGravity(Vector3 g) {
  if (detail::World3D* w = detail::World3D::current()) w->gravity = g;
  else Log::warning("Physics: setGravity needs a Physics2DModule; ignored");
}

bool Physics::queriesHitTriggers() {
  detail::World3D* w = detail::World3D::current();
  return w ? w->queriesHitTriggers : true;
}

void Physics::setQueriesHitTriggers(bool on) {
  if (detail::World3D* w = detail::World3D::current()) w->queriesHitTriggers = on;
  else Log::warning("Physics: setQueriesHitTriggers needs a Physics2DModule; ignored");
}

std::vector<Collider*> Physics::overlapCapsule(Vector3 p0, Vector3 p1, float radius, uint32_t layerMask,
                                               QueryTriggerInteraction triggers) {
  return overlap(p0, p1, radius, layerMask, triggers);
}

std::vector<Collider*> Physics::overlapSphere(Vector3 center, float radius, uint32_t layerMask, QueryTriggerInteraction triggers) {
  // A sphere is a capsule whose ends coincide, which segmentDistance() handles as a point.
  return overlap(center, center, radius, layerMask, triggers);
}

}  // namespace engine
