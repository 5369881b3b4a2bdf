#include "physics/obstacles/PlayerHittableObstacle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"
#include "physics/character/CharacterRunLinks.h"
#include "physics/character/CharacterMain.h"
#include "physics/obstacles/ActionObject.h"

using namespace engine;

TW_REGISTER(PlayerHittableObstacle) {}

namespace {

bool inRunningGameplay() { return CharacterRunLinks::inGame(); }

// The component on the collider's object, else on the body the collider belongs to (a pet's
// colliders may sit on children of its body).
template <class T>
T* carriedBy(Collider2D* c) {
  if (!c) return nullptr;
  if (T* t = c->getComponent<T>()) return t;
  if (Rigidbody2D* rb = c->attachedRigidbody()) return rb->getComponent<T>();
  return nullptr;
}

}  // namespace

PlayerHittableObstacle::PlayerHitDirection PlayerHittableObstacle::classifyHit(float pointY, const HitProbe& probe,
                                                                               bool bottomHitDownOnly) {
  bool low = pointY < probe.centerY || (pointY < probe.upLimitY && probe.insideSideHitLimit);
  if (low && (probe.goingDown || !bottomHitDownOnly)) return BOTTOM;
  if (pointY > probe.upLimitY) return TOP;
  return SIDE;
}

PlayerHittableObstacle::HitProbe PlayerHittableObstacle::probe(CharacterMain& pet, Vector3 point) {
  HitProbe p;
  p.centerY = pet.getCenter().y;
  // Without a head marker nothing is above the head.
  p.upLimitY = pet.upLimit ? pet.upLimit->position().y : Mathf::Infinity;
  p.insideSideHitLimit = pet.isInsideSideHitLimit(point);
  p.goingDown = pet.isGoingDown();
  return p;
}

void PlayerHittableObstacle::onCollisionEnter2D(const Collision2D& collision) {
  if (!inRunningGameplay()) return;
  Collider2D* other = collision.collider.get();
  if (CharacterMain* pet = carriedBy<CharacterMain>(other)) {
    if (Collider2D* own = collision.otherCollider.get(); own && own->compareTag("OkToCollide")) return;
    Vector2 p2 = collision.getContact(0).point;
    Vector3 p(p2.x, p2.y, 0);
    PlayerHitDirection dir = classifyHit(p.y, probe(*pet, p), bottomHitDownOnly());
    hitByPlayer(pet, dir, p);
    return;
  }
  if (ActionObject* action = carriedBy<ActionObject>(other)) {
    Vector2 p2 = collision.getContact(0).point;
    hitByActionObject(action, Vector3(p2.x, p2.y, 0));
  }
}

void PlayerHittableObstacle::onTriggerEnter2D(Collider2D* other) {
  if (!inRunningGameplay()) return;
  // Only a trigger obstacle reacts; a solid one is told too when a trigger of the pet touches it.
  bool triggerObstacle = false;
  for (Collider2D* c : gameObject()->getComponents<Collider2D>()) triggerObstacle |= c->isTrigger();
  if (!triggerObstacle) return;
  if (CharacterMain* pet = carriedBy<CharacterMain>(other)) hitByPlayer(pet, UNKNOWN, other->transform()->position());
}
