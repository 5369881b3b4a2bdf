#include "engine/physics/detail/World3D.h"

#include <algorithm>

#include "engine/core/Find.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/physics/Rigidbody.h"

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
  std::vector<Rigidbody*> bodies = _bodies;
  for (Rigidbody* rb : bodies) rb->integrate(dt, gravity);
}

}  // namespace engine::detail
