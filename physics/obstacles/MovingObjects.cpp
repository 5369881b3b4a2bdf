/*
 * Moves level objects along sine paths or towards random targets, and handles their touch or
 * pickup. Sine positions are computed from the time since awakeTime, not added up step by step,
 * while the target motion carries its own point from step to step. In MovingObstacle a contact
 * ends the motion and pays the coins; in FloatingCollectable it raises the event and may schedule
 * the removal. ItemMover takes no contacts and starts over through init.
 */
#include "physics/obstacles/MovingObjects.h"

#include <cmath>
#include <numbers>

#include "audio/SoundFXManager.h"
#include "contracts/Installed.h"
#include "contracts/Run.h"
#include "economy/Currency.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/reflect/Registry.h"
#include "framework/core/SceneObjectExtension.h"
#include "physics/character/CharacterRunLinks.h"
#include "progression/claim/GameplayCurrencyDeliverer.h"

using namespace engine;

TW_REGISTER(MovingObstacle) {
  r.field("circleMove", &MovingObstacle::circleMove);
  r.field("moveFrom", &MovingObstacle::moveFrom);
  r.field("moveTo", &MovingObstacle::moveTo);
  r.field("targetMove", &MovingObstacle::targetMove);
  r.field("targetChangeTime", &MovingObstacle::targetChangeTime);
  r.field("speed", &MovingObstacle::speed);
  r.field("hoverSpeed", &MovingObstacle::hoverSpeed);
  r.field("hoverAmount", &MovingObstacle::hoverAmount);
  r.field("randomStartCounter", &MovingObstacle::randomStartCounter);
  r.field("turnBasedOnMovement", &MovingObstacle::turnBasedOnMovement);
  r.field("nonHitObject", &MovingObstacle::nonHitObject);
  r.field("hitObject", &MovingObstacle::hitObject);
  r.field("touchRewardCoins", &MovingObstacle::touchRewardCoins);
  r.field("addRewardImmediately", &MovingObstacle::addRewardImmediately);
  r.field("touchSoundFx", &MovingObstacle::touchSoundFx);
  r.field("rigidbody2d", &MovingObstacle::rigidbody2d);
  r.field("spring", &MovingObstacle::spring);
  r.field("hitMakesDynamic", &MovingObstacle::hitMakesDynamic);
  r.field("releaseSpringAfterTouchTime", &MovingObstacle::releaseSpringAfterTouchTime);
  r.field("hitLayers", &MovingObstacle::hitLayers);
  r.method("touch", &MovingObstacle::touch);
  r.method("releaseSpring", &MovingObstacle::releaseSpring);
}

TW_REGISTER(FloatingCollectable) {
  r.field("collectLayers", &FloatingCollectable::collectLayers);
  r.field("destroyOnHit", &FloatingCollectable::destroyOnHit);
  r.field("destroyAfter", &FloatingCollectable::destroyAfter);
  r.field("collectEvent", &FloatingCollectable::collectEvent);
  r.method("remove", &FloatingCollectable::remove);
}

TW_REGISTER(ItemMover) {
  r.field("moveFrom", &ItemMover::moveFrom);
  r.field("moveTo", &ItemMover::moveTo);
  r.field("springJoint", &ItemMover::springJoint);
  r.field("rigidbody2d", &ItemMover::rigidbody2d);
  r.field("speed", &ItemMover::speed);
  r.field("hoverSpeed", &ItemMover::hoverSpeed);
  r.field("hoverAmount", &ItemMover::hoverAmount);
  r.field("randomStartCounter", &ItemMover::randomStartCounter);
  r.field("startCounterBias", &ItemMover::startCounterBias);
  r.field("startSmoothing", &ItemMover::startSmoothing);
  r.method("init", &ItemMover::init);
}

namespace {
constexpr float pi = std::numbers::pi_v<float>;
float now() { return float(Time::time()); }
Vector2 xy(Vector3 p) { return {p.x, p.y}; }
// Gives a head start in seconds, from 0 up to 2 pi / speed, so that objects of equal speed move
// out of step. At speed 2 it is at most about 3.14. Zero speed gives 0 instead of a division by
// zero.
float randomStart(bool random, float speed) { return random && speed != 0 ? Random::global().value() * 2 * pi / speed : 0; }
}  // namespace

// --- moving object ---

void MovingObstacle::awake() {
  // Moving the start time back makes the object begin part-way along its path.
  awakeTime = now() - randomStart(randomStartCounter, speed);
  // Kinematic, so that the path and not gravity moves the body until a touch may make it dynamic.
  if (Rigidbody2D* b = rigidbody2d.get()) b->setBodyType(RigidbodyType2D::Kinematic);
  if (Transform* h = hitObject.get()) h->gameObject()->setActive(false);
  // Every moving object pays one coin, whatever its scene says.
  touchRewardCoins = 1;
}

// Draws x and y separately, so the target can lie anywhere in the rectangle spanned by moveFrom
// and moveTo, not just on the line between them. The first call also puts the body on the target
// and backdates the change by a random part of targetChangeTime, so that objects do not all switch
// together.
void MovingObstacle::setNewTarget(bool firstTime) {
  Rigidbody2D* b = rigidbody2d.get();
  if (!b || !moveFrom || !moveTo) return;
  moveToTargetStart = Vector3(b->position().x, b->position().y, 0);
  Vector3 a = moveFrom->position(), c = moveTo->position();
  moveTarget = {a.x + (c.x - a.x) * Random::global().value(), a.y + (c.y - a.y) * Random::global().value()};
  if (firstTime) {
    b->setPosition(moveTarget);
    moveToTargetStart = Vector3(moveTarget.x, moveTarget.y, 0);
    lastTargetChangeTime = now() - Random::global().value() * targetChangeTime;
  } else {
    lastTargetChangeTime = now();
  }
}

void MovingObstacle::fixedUpdate() {
  Rigidbody2D* b = rigidbody2d.get();
  // After a contact the path stops writing positions, which leaves the body to physics and the
  // spring.
  if (touched || hit || !b) return;
  // With the factor pi, a full swing takes 2 / speed seconds: two seconds at speed 1.
  const float t = (now() - awakeTime) * pi;
  Vector2 p = b->position();
  if (circleMove && moveFrom && moveTo) {
    // Maps the sine to 0..1. At speed 1 the path is at the midpoint at time 0, at moveTo after 0.5
    // s and at moveFrom after 1.5 s.
    float f = std::sin(t * speed) * 0.5f + 0.5f;
    p = xy(moveFrom->position() + (moveTo->position() - moveFrom->position()) * f);
    if (turnBasedOnMovement && nonHitObject)
      nonHitObject->setLocalRotation(Quaternion::euler(0, (now() - awakeTime) * speed * 180 + 180, 0));
  }
  if (targetMove) {
    if (lastTargetChangeTime < 0 || now() - lastTargetChangeTime > targetChangeTime) setNewTarget(lastTargetChangeTime < 0);
    // Closes the share "speed" of the remaining gap in each physics step: at 0.1 a gap of 10
    // becomes 9, then 8.1. The result replaces the circle position when both motions are on.
    moveToTargetStart = moveToTargetStart + (Vector3(moveTarget.x, moveTarget.y, 0) - moveToTargetStart) * speed;
    p = xy(moveToTargetStart);
    if (turnBasedOnMovement && nonHitObject)
      nonHitObject->setLocalRotation(Quaternion::euler(0, b->position().x < moveTarget.x ? 180.0f : 0.0f, 0));
  }
  // The hover swings half of hoverAmount to each side, so an amount of 1 moves 0.5 up and 0.5
  // down.
  b->movePosition({p.x, p.y + std::sin(t * hoverSpeed) * 0.5f * hoverAmount});
}

void MovingObstacle::onTriggerEnter2D(Collider2D* other) {
  if (hit || touched || !other || !SceneObjectExtension::IsInLayerMask(other->gameObject(), hitLayers)) return;
  touch();
}

void MovingObstacle::onCollisionEnter2D(const Collision2D& collision) {
  Collider2D* other = collision.collider.get();
  // Unlike the trigger, this does not test touched, so a solid contact after a trigger still sets
  // hit; touch ignores the second call.
  if (hit || !other || !SceneObjectExtension::IsInLayerMask(other->gameObject(), hitLayers)) return;
  touch();
  hit = true;
}

void MovingObstacle::touch() {
  if (touched) return;
  // Set before anything is paid, so a further contact cannot pay again.
  touched = true;
  Log::info(cat("MovingObstacle: ", gameObject()->name(), " touched"));
  if (hitMakesDynamic)
    if (Rigidbody2D* b = rigidbody2d.get()) b->setBodyType(RigidbodyType2D::Dynamic);
  // True only when a deliverer exists and was told to add at once. Otherwise the coins are added
  // directly to the run's primary currency below, so a level without a deliverer can still pay.
  bool paid = false;
  if (GameplayCurrencyDeliverer* deliverer = GameplayCurrencyDeliverer::i()) {
    deliverer->deliverCoins(transform()->position(), touchRewardCoins, addRewardImmediately, 0);
    paid = addRewardImmediately;
  }
  if (!paid)
    if (contracts::Run* run = contracts::get<contracts::Run>())
      if (Commodity* coins = run->primaryCurrency(false)) coins->add(float(touchRewardCoins), false, false);
  if (!touchSoundFx.empty() && SoundFXManager::hasInstance()) SoundFXManager::i()->play(touchSoundFx);
  // The looks are swapped only when there is a hit object to show; without one the normal object
  // stays visible.
  if (Transform* h = hitObject.get()) {
    if (Transform* n = nonHitObject.get()) n->gameObject()->setActive(false);
    h->gameObject()->setActive(true);
  }
  if (SpringJoint2D* s = spring.get()) {
    s->setEnabled(true);
    // A time of 0 or less schedules no release, and the spring stays on.
    if (releaseSpringAfterTouchTime > 0) invoke("releaseSpring", releaseSpringAfterTouchTime);
  }
}

void MovingObstacle::releaseSpring() {
  if (SpringJoint2D* s = spring.get()) s->setEnabled(false);
  if (Rigidbody2D* b = rigidbody2d.get()) b->setAngularDrag(0.2f);
}

// --- floating collectable ---

void FloatingCollectable::onTriggerEnter2D(Collider2D* other) {
  // A contact outside a run leaves the object uncollected.
  if (collected || !other || !CharacterRunLinks::inGame()) return;
  if (!SceneObjectExtension::IsInLayerMask(other->gameObject(), collectLayers)) return;
  // Set before the event is raised, because the object can be triggered again while it waits for
  // its removal.
  collected = true;
  Log::info(cat("FloatingCollectable: ", gameObject()->name(), " collected"));
  collectEvent.invoke();
  if (destroyOnHit) invoke("remove", destroyAfter);
}

void FloatingCollectable::remove() { Object::destroy(gameObject()); }

// --- item mover ---

void ItemMover::awake() {
  // Must be recorded before init, which puts the body back at this point here and at every reset.
  initialPosition = rigidbody2d ? rigidbody2d->position() : xy(transform()->position());
  init();
}

// Shared by awake and reset: restarts the clock, with a new random head start if chosen, and
// returns the body.
void ItemMover::init() {
  awakeTime = now() - randomStart(randomStartCounter, speed);
  Rigidbody2D* b = rigidbody2d.get();
  // A body on a spring keeps its type, since the joint has to pull it.
  if (b && !springJoint) b->setBodyType(RigidbodyType2D::Kinematic);
  // The anchor is written in every physics step, so the joint must not work it out itself.
  if (SpringJoint2D* s = springJoint.get()) s->setAutoConfigureConnectedAnchor(false);
  if (b) b->setPosition(initialPosition);
}

// Takes seconds since awakeTime. The bias is added before the factor pi, so at speed 1 a bias of
// 0.5 puts the path at moveTo for t = 0. Without both end points the path stays at
// initialPosition, apart from the hover.
Vector2 ItemMover::getTargetPosition(float t) const {
  float a = (startCounterBias + t) * pi;
  Vector2 p;
  if (moveFrom && moveTo) {
    float f = std::sin(speed * a) * 0.5f + 0.5f;
    p = xy(moveFrom->position() + (moveTo->position() - moveFrom->position()) * f);
  } else {
    p = initialPosition;
  }
  if (hoverAmount != 0) p.y += std::sin(a * hoverSpeed) * 0.5f * hoverAmount;
  // Softens the start by covering only part of the gap between the present place and the path.
  // With startSmoothing 1.5 and t = 0.3, a fifth of the gap is covered in that step. A random head
  // start counts towards t.
  if (t < startSmoothing && startSmoothing > 0) {
    Vector2 cur = rigidbody2d ? rigidbody2d->position() : xy(transform()->position());
    p = cur + (p - cur) * (t / startSmoothing);
  }
  return p;
}

void ItemMover::fixedUpdate() {
  Vector2 p = getTargetPosition(now() - awakeTime);
  // Only one carrier is moved: the spring's anchor if there is a spring, else the body, else the
  // transform, which keeps its z.
  if (SpringJoint2D* s = springJoint.get()) s->setConnectedAnchor(p);
  else if (Rigidbody2D* b = rigidbody2d.get()) b->movePosition(p);
  else transform()->setPosition(Vector3(p.x, p.y, transform()->position().z));
}
