#pragma once
// Internal to engine/physics (includes Box2D). Follows Box2D's contacts per pair of colliders
// (a compound collider touches through several solver contacts), queues enter and exit as
// they happen during a step, adds a stay for every pair still touching after the step, and
// delivers the callbacks after the step. Contacts that vanish only because a collider's shapes
// are being rebuilt (scale, size, body or body type changes) leave the pair suspended instead:
// if it touches again within the next two steps (Box2D finds the new contacts of a changed
// body type one step late) nothing is reported, else it exits then.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collision2D.h"

namespace engine {
class Collider2D;
}

namespace engine::detail {

class ContactTracker2D : public b2ContactListener {
public:
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

  // While on, contacts that end are taken as interrupted by a rebuild.
  void setRebuilding(bool on) { _rebuilding = on; }
  // After a step: stays for the touching pairs, suspended pairs resolved, ended pairs dropped.
  void afterStep();
  // Calls the queued callbacks; events whose colliders died meanwhile are skipped.
  void deliver();
  // Forgets everything without calling anyone (the world is going away).
  void clear();

  bool isTouching(const Collider2D* a, const Collider2D* b) const;
  bool isTouchingLayers(const Collider2D* c, uint32_t layerMask) const;
  // Every solver contact currently touching.
  void forEachTouching(const std::function<void(b2Contact*)>& fn) const;

private:
  using Key = std::pair<uint64_t, uint64_t>;  // collider ids, lower first
  struct Pair {
    Ref<Collider2D> a, b;  // a has the lower id
    bool trigger = false;
    std::vector<b2Contact*> contacts;  // touching solver contacts
    bool enteredThisStep = false;
    bool suspended = false;
    int suspendedSteps = 0;  // steps left for a suspended pair to touch again
    Vector2 velA, velB;  // body velocities at the latest contact update, before the solve
  };
  enum class Kind { Enter, Stay, Exit };
  struct Event {
    Kind kind = Kind::Enter;
    bool trigger = false;
    Ref<Collider2D> a, b;
    std::vector<ContactPoint2D> points;  // normals from a toward b
    Vector2 velA, velB;
  };

  // Queues an event of the pair with its colliders and velocities; the caller adds points.
  Event& queueEvent(Kind kind, const Pair& p);
  static bool sides(b2Contact* c, Collider2D*& a, Collider2D*& b, bool& flipped);
  static void capture(b2Contact* c, bool flipped, std::vector<ContactPoint2D>& out);
  static void velocities(b2Contact* c, bool flipped, Pair& p);
  void deliverSide(const Event& e, Collider2D* own, Collider2D* other, bool ownIsA);

  std::map<Key, Pair> _pairs;
  std::vector<Event> _queue;
  bool _rebuilding = false;
};

}  // namespace engine::detail
