/*
 * Animates a character's eyes: random blinks, an iris that leans towards a target, and a switch
 * between living and dead looks. fixedUpdate does the blinking and following and stops entirely
 * while dead is set. blinkCounter links blinkNow, which closes the eyes, to fixedUpdate, which
 * opens them again.
 */
#include "physics/character/CharacterEyes.h"

#include "engine/core/Random.h"
#include "engine/reflect/Registry.h"
#include "physics/character/CharacterBase.h"
#include "physics/character/CharacterManager.h"

using namespace engine;

TW_REGISTER(CharacterEyes) {
  r.field("eyesClosed", &CharacterEyes::eyesClosed);
  r.field("eyesOpen", &CharacterEyes::eyesOpen);
  r.field("eyesDead", &CharacterEyes::eyesDead);
  r.field("iris", &CharacterEyes::iris);
  r.field("changeColourTarget", &CharacterEyes::changeColourTarget);
  r.field("blinkFrequency", &CharacterEyes::blinkFrequency);
  r.field("followMainCharacter", &CharacterEyes::followMainCharacter);
  r.field("maxFollowAmount", &CharacterEyes::maxFollowAmount);
  r.field("followTransform", &CharacterEyes::followTransform);
  r.method("blinkNow", &CharacterEyes::blinkNow);
  r.method("setToDead", &CharacterEyes::setToDead);
  r.method("setToAlive", &CharacterEyes::setToAlive);
}

namespace {
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}
}  // namespace

void CharacterEyes::start() {
  // The rest position; the follow offset is added to this, not to the current position, so it does
  // not build up.
  if (Transform* t = iris.get()) originalIrisPosition = t->localPosition();
}

void CharacterEyes::fixedUpdate() {
  if (dead) return;
  if (blinkCounter > 0) {
    // The counter is 0 while the eyes are open. blinkNow sets it to 1 and the tenth step after
    // that brings it to 11, so a blink lasts ten physics steps.
    if (++blinkCounter > 10) {
      blinkCounter = 0;
      show(eyesClosed, false);
      show(eyesOpen, true);
    }
  } else if (Random::global().value() < blinkFrequency * 0.015f) {
    blinkNow();
  }

  // Looks for character 0 until one is found, then keeps it; a target already set takes
  // precedence.
  if (!followTransform && followMainCharacter && CharacterManager::hasInstance())
    if (CharacterBase* c = CharacterManager::i()->getCharacter(0)) followTransform = Ref<Transform>(c->transform());
  Transform* target = followTransform.get();
  Transform* eye = iris.get();
  if (!target || !eye) return;
  Vector3 v = target->position();
  // The iris is moved in local space, so the target must be brought into its parent's space first.
  if (Transform* parent = eye->parent()) v = parent->inverseTransformPoint(v);
  float length = v.magnitude();
  // Only the direction counts, not the distance: a target at (3, 4, 0) with maxFollowAmount 0.1
  // shifts the iris by (0.06, 0.08, 0). A zero length has no direction and would divide by zero,
  // so the iris stays put.
  if (length > 0.0f) eye->setLocalPosition(originalIrisPosition + v / length * maxFollowAmount);
}

void CharacterEyes::blinkNow() {
  if (blinkCounter != 0) return;
  show(eyesClosed, true);
  show(eyesOpen, false);
  blinkCounter = 1;
}

void CharacterEyes::setToDead() {
  // Stops fixedUpdate, so a blink in progress cannot bring the open eyes back.
  dead = true;
  show(eyesClosed, false);
  show(eyesDead, true);
  show(eyesOpen, false);
  followTransform.reset();
}

void CharacterEyes::setToAlive() {
  dead = false;
  // Forgets any target, including one set by hand; fixedUpdate finds a new one only if
  // followMainCharacter is on.
  followTransform.reset();
  show(eyesClosed, false);
  show(eyesDead, false);
  show(eyesOpen, true);
  // Undoes a tint given through setColor.
  if (SpriteRenderer* r = changeColourTarget.get()) r->setColor(Color::white());
}

void CharacterEyes::setColor(Color colour) {
  if (SpriteRenderer* r = changeColourTarget.get()) r->setColor(colour);
}
