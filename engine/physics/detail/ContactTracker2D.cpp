/*
 * Turns Box2D's contact callbacks into enter, stay and exit events per pair of colliders and hands
 * them to behaviours outside the solver step. During a step the listener methods keep the pair map
 * up to date and queue enters and exits; afterStep then adds the stays and drops ended pairs, and
 * deliver empties the queue into the receivers. Deliver therefore has to follow afterStep for a
 * step's stays to go out with its enters. Pairs and events are kept in instance id order, and
 * deliverSide turns them round for each receiver.
 */
#include "engine/physics/detail/ContactTracker2D.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/World2D.h"

namespace engine::detail {

namespace {

// Behaviours that want the callbacks of this kind on the collider's object and on its body's.
template <class F>
void forEachReceiver(Collider2D* c, uint32_t bit, F&& fn) {
  GameObject* objects[2] = {c->gameObject(), nullptr};
  // Added only when it is a different object, so behaviours sitting beside both collider and body
  // are not called twice.
  if (Rigidbody2D* rb = c->attachedRigidbody(); rb && rb->gameObject() != objects[0]) objects[1] = rb->gameObject();
  for (GameObject* o : objects) {
    if (!o || !o->activeInHierarchy()) continue;
    for (auto& comp : o->components())
      if (Behaviour* b = Behaviour::of(comp.get()); b && (b->type().callbacks() & bit)) fn(b);
  }
}

bool wantsCallbacks(Collider2D* c, uint32_t bit) {
  bool any = false;
  forEachReceiver(c, bit, [&](Behaviour*) { any = true; });
  return any;
}

}  // namespace

// Box2D may hand over the two fixtures in either order, so the colliders are sorted by id to reach
// one map entry. If fixture A's collider has id 9 and fixture B's has id 4, a is 4, b is 9 and
// flipped is true. On false the outputs are not usable.
bool ContactTracker2D::sides(b2Contact* c, Collider2D*& a, Collider2D*& b, bool& flipped) {
  Collider2D* fa = World2D::colliderOf(c->GetFixtureA());
  Collider2D* fb = World2D::colliderOf(c->GetFixtureB());
  if (!fa || !fb || fa == fb) return false;
  flipped = fa->instanceId() > fb->instanceId();
  a = flipped ? fb : fa;
  b = flipped ? fa : fb;
  return true;
}

void ContactTracker2D::capture(b2Contact* c, bool flipped, std::vector<ContactPoint2D>& out) {
  const b2Manifold* m = c->GetManifold();
  if (m->pointCount == 0) return;
  b2WorldManifold wm;
  c->GetWorldManifold(&wm);
  Vector2 n = World2D::fromB2(wm.normal);  // from fixture A toward fixture B
  if (flipped) n = -n;
  for (int i = 0; i < m->pointCount; ++i) out.push_back({World2D::fromB2(wm.points[i]), n, wm.separations[i]});
}

void ContactTracker2D::velocities(b2Contact* c, bool flipped, Pair& p) {
  Vector2 va = World2D::fromB2(c->GetFixtureA()->GetBody()->GetLinearVelocity());
  Vector2 vb = World2D::fromB2(c->GetFixtureB()->GetBody()->GetLinearVelocity());
  p.velA = flipped ? vb : va;
  p.velB = flipped ? va : vb;
}

void ContactTracker2D::BeginContact(b2Contact* contact) {
  Collider2D *a, *b;
  bool flipped;
  if (!sides(contact, a, b, flipped)) return;
  Key key{a->instanceId(), b->instanceId()};
  auto [it, fresh] = _pairs.try_emplace(key);
  Pair& p = it->second;
  if (fresh) {
    p.a = Ref<Collider2D>(a);
    p.b = Ref<Collider2D>(b);
  }
  p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  // Read before the push: only the first contact of a pair enters. A second shape of a compound
  // collider just joins the list.
  bool wasTouching = !p.contacts.empty();
  p.contacts.push_back(contact);
  // Has to precede queueEvent, which copies the velocities into the event.
  velocities(contact, flipped, p);
  if (wasTouching) return;
  if (p.suspended) {
    p.suspended = false;  // touching again after a rebuild: nothing to report
    return;
  }
  capture(contact, flipped, queueEvent(Kind::Enter, p).points);
  p.enteredThisStep = true;
}

void ContactTracker2D::EndContact(b2Contact* contact) {
  Collider2D *a, *b;
  bool flipped;
  if (!sides(contact, a, b, flipped)) return;
  auto it = _pairs.find(Key{a->instanceId(), b->instanceId()});
  if (it == _pairs.end()) return;
  Pair& p = it->second;
  std::erase(p.contacts, contact);
  // The empty pair stays in the map until afterStep, so a new touch before then reuses the entry.
  if (!p.contacts.empty()) return;
  if (_rebuilding) {
    p.suspended = true;
    p.suspendedSteps = 2;
    return;
  }
  queueEvent(Kind::Exit, p);
}

// The event copies what it needs, so it outlives the pair's erasure. The returned reference holds
// only until the next event is queued.
ContactTracker2D::Event& ContactTracker2D::queueEvent(Kind kind, const Pair& p) {
  Event& e = _queue.emplace_back();
  e.kind = kind;
  e.trigger = p.trigger;
  e.a = p.a;
  e.b = p.b;
  e.velA = p.velA;
  e.velB = p.velB;
  return e;
}

// Box2D calls this before solving a touching contact, so a later stay or exit carries the
// velocities from before the collision response.
void ContactTracker2D::PreSolve(b2Contact* contact, const b2Manifold*) {
  Collider2D *a, *b;
  bool flipped;
  if (!sides(contact, a, b, flipped)) return;
  auto it = _pairs.find(Key{a->instanceId(), b->instanceId()});
  if (it != _pairs.end()) velocities(contact, flipped, it->second);
}

void ContactTracker2D::afterStep() {
  for (auto it = _pairs.begin(); it != _pairs.end();) {
    Pair& p = it->second;
    if (p.contacts.empty()) {
      // Counts down before comparing: from 2, the first afterStep leaves 1 and keeps the pair, the
      // second reaches 0 and falls through to the exit.
      if (p.suspended && --p.suspendedSteps > 0) {
        ++it;
        continue;
      }
      if (p.suspended) {
        // The rebuilt shapes no longer touch.
        queueEvent(Kind::Exit, p);
      }
      it = _pairs.erase(it);
      continue;
    }
    p.suspended = false;
    if (!p.enteredThisStep) {
      Collider2D* a = p.a.get();
      Collider2D* b = p.b.get();
      uint32_t bit = p.trigger ? CallTrigger2D : CallCollision2D;
      // Stays recur every step, so none is built when neither side has a listener.
      if (a && b && (wantsCallbacks(a, bit) || wantsCallbacks(b, bit))) {
        Event& e = queueEvent(Kind::Stay, p);
        if (!p.trigger)
          for (b2Contact* c : p.contacts) {
            Collider2D *ca, *cb;
            bool flipped;
            if (sides(c, ca, cb, flipped)) capture(c, flipped, e.points);
          }
      }
    }
    p.enteredThisStep = false;
    ++it;
  }
}

void ContactTracker2D::deliver() {
  // Events queued by the callbacks themselves land in the emptied member and wait for the next
  // delivery, leaving this loop's vector untouched.
  std::vector<Event> events = std::move(_queue);
  _queue.clear();
  for (const Event& e : events) {
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    if (!a || !b) continue;
    deliverSide(e, a, b, true);
    // The first side's callbacks may have destroyed either collider, so both are looked up again.
    a = e.a.get();
    b = e.b.get();
    if (a && b) deliverSide(e, b, a, false);
  }
}

void ContactTracker2D::deliverSide(const Event& e, Collider2D* own, Collider2D* other, bool ownIsA) {
  // Collected as weak handles before any call, because a callback may change the component list or
  // destroy a later receiver.
  std::vector<Ref<Behaviour>> receivers;
  forEachReceiver(own, e.trigger ? CallTrigger2D : CallCollision2D, [&](Behaviour* b) { receivers.emplace_back(b); });
  if (receivers.empty()) return;
  Ref<Collider2D> ownRef(own), otherRef(other);
  if (e.trigger) {
    for (auto& r : receivers) {
      Behaviour* b = r.get();
      if (!b || !ownRef || !otherRef) continue;
      switch (e.kind) {
        case Kind::Enter: b->onTriggerEnter2D(other); break;
        case Kind::Stay: b->onTriggerStay2D(other); break;
        case Kind::Exit: b->onTriggerExit2D(other); break;
      }
    }
    return;
  }
  Collision2D c;
  c.collider = otherRef;
  c.otherCollider = ownRef;
  c.rigidbody = Ref<Rigidbody2D>(other->attachedRigidbody());
  c.otherRigidbody = Ref<Rigidbody2D>(own->attachedRigidbody());
  c.contacts = e.points;
  // Stored normals run from a to b; negated for a, each side sees the normal pointing from the
  // other collider toward itself.
  if (ownIsA)
    for (ContactPoint2D& p : c.contacts) p.normal = -p.normal;
  c.contactCount = int(c.contacts.size());
  // The other's velocity minus the own: with a moving at (2, 0) and b still, a receives (-2, 0)
  // and b receives (2, 0).
  c.relativeVelocity = ownIsA ? e.velB - e.velA : e.velA - e.velB;
  for (auto& r : receivers) {
    Behaviour* b = r.get();
    if (!b || !ownRef || !otherRef) continue;
    switch (e.kind) {
      case Kind::Enter: b->onCollisionEnter2D(c); break;
      case Kind::Stay: b->onCollisionStay2D(c); break;
      case Kind::Exit: b->onCollisionExit2D(c); break;
    }
  }
}

void ContactTracker2D::clear() {
  _pairs.clear();
  _queue.clear();
}

bool ContactTracker2D::isTouching(const Collider2D* a, const Collider2D* b) const {
  if (!a || !b) return false;
  uint64_t ia = a->instanceId(), ib = b->instanceId();
  auto it = _pairs.find(ia < ib ? Key{ia, ib} : Key{ib, ia});
  // A suspended pair still counts as touching, so a shape rebuild does not show up as a brief
  // separation.
  return it != _pairs.end() && (!it->second.contacts.empty() || it->second.suspended);
}

bool ContactTracker2D::isTouchingLayers(const Collider2D* c, uint32_t layerMask) const {
  if (!c) return false;
  uint64_t id = c->instanceId();
  for (auto& [key, p] : _pairs) {
    if (key.first != id && key.second != id) continue;
    if (p.contacts.empty() && !p.suspended) continue;
    Collider2D* other = key.first == id ? p.b.get() : p.a.get();
    if (other && ((layerMask >> other->gameObject()->layer()) & 1u)) return true;
  }
  return false;
}

// The callback must not make or destroy contacts, since BeginContact and EndContact edit the lists
// being walked here.
void ContactTracker2D::forEachTouching(const std::function<void(b2Contact*)>& fn) const {
  for (auto& [key, p] : _pairs)
    for (b2Contact* c : p.contacts) fn(c);
}

}  // namespace engine::detail
