#include "engine/physics/detail/World3D.h"

#include <algorithm>

#include "engine/core/Find.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::detail {

World3D::~World3D() {
  for (Rigidbody* rb : _bodies) rb->_registered = false;
  for (Collider* c : _colliders) c->_registered = false;
}

World3D* World3D::current() {
  Physics2DModule* m = Physics2DModule::current();
  return m ? &m->world3D() : nullptr;
}

void World3D::add(Rigidbody* rb) {
  if (rb->_registered) return;
  rb->_registered = true;
  _bodies.push_back(rb);
}

void World3D::remove(Rigidbody* rb) {
  if (!rb->_registered) return;
  rb->_registered = false;
  std::erase(_bodies, rb);
}

void World3D::add(Collider* c) {
  if (c->_registered) return;
  c->_registered = true;
  _colliders.push_back(c);
}

void World3D::remove(Collider* c) {
  if (!c->_registered) return;
  c->_registered = false;
  std::erase(_colliders, c);
}

void World3D::adoptExisting() {
  forEachSceneObject(false, [&](GameObject* g) {
    for (auto& comp : g->components()) {
      auto* b = dynamic_cast<Behaviour*>(comp.get());
      if (!b || !b->isActiveAndEnabled()) continue;
      if (auto* rb = dynamic_cast<Rigidbody*>(b)) add(rb);
      if (auto* c = dynamic_cast<Collider*>(b)) add(c);
    }
  });
}

void World3D::step(float dt) {
  // A copy: nothing runs during integration that could change the list, but stay safe.
  _stepBodies.assign(_bodies.begin(), _bodies.end());
  for (Rigidbody* rb : _stepBodies) rb->integrate(dt, gravity);
  resolveContacts();
}

namespace {

// Passes over all contacts: a push may press a ball into another one.
constexpr int kContactPasses = 8;

void move(Rigidbody* rb, Vector3 by) { rb->setPosition(rb->position() + by); }

}  // namespace

void World3D::resolveContacts() {
  // Spheres of moving bodies are the balls; colliders without a body (or on a kinematic one)
  // are the walls; other shapes on moving bodies and triggers take no part.
  _balls.clear();
  _walls.clear();
  for (Collider* c : _colliders) {
    if (c->isTrigger()) continue;
    Rigidbody* rb = c->attachedRigidbody();
    if (!rb || (rb->isKinematic() && rb->isActiveAndEnabled())) {
      _walls.push_back(c);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(c); sphere && rb->isActiveAndEnabled()) {
      _balls.push_back({sphere, rb});
    }
  }
  const size_t n = _balls.size();
  // The walls last, so a ball pressed by the others still ends the step outside them.
  for (int pass = 0; pass <= kContactPasses; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      Ball& a = _balls[i];
      for (Collider* wall : _walls) pushOut(a, wall);
      if (pass == kContactPasses) continue;
      for (size_t j = i + 1; j < n; ++j) part(a, _balls[j]);
    }
  }
}

void World3D::pushOut(Ball& a, Collider* wall) {
  Vector3 centre, unused, out;
  float radius;
  a.sphere->worldCapsule(centre, unused, radius);
  float gap = wall->signedDistance(centre, out);
  if (gap >= radius) return;
  move(a.body, out * (radius - gap));
  Vector3 v = a.body->velocity();
  float vn = Vector3::dot(v, out);
  if (vn < 0) {
    float e = std::max(a.sphere->bounciness(), wall->bounciness());
    a.body->setVelocity(v - out * (vn * (1 + e)));
  }
}

void World3D::part(Ball& a, Ball& b) {
  if (a.body == b.body) return;
  Vector3 ca, cb, unused;
  float ra, rb;
  a.sphere->worldCapsule(ca, unused, ra);
  b.sphere->worldCapsule(cb, unused, rb);
  Vector3 d = ca - cb;
  float dist = d.magnitude();
  if (dist >= ra + rb) return;
  Vector3 normal = dist > 0 ? d / dist : Vector3::up();
  float wa = 1.0f / a.body->mass(), wb = 1.0f / b.body->mass(), w = wa + wb;
  float overlap = ra + rb - dist;
  move(a.body, normal * (overlap * wa / w));
  move(b.body, normal * (-overlap * wb / w));
  Vector3 va = a.body->velocity(), vb = b.body->velocity();
  float vn = Vector3::dot(va - vb, normal);
  if (vn < 0) {
    float e = std::max(a.sphere->bounciness(), b.sphere->bounciness());
    float impulse = -(1 + e) * vn / w;
    a.body->setVelocity(va + normal * (impulse * wa));
    b.body->setVelocity(vb - normal * (impulse * wb));
  }
}

}  // namespace engine::detail
