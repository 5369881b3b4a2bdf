/*
 * Weakens a spring joint hit by hit, frees the hanging bodies at the first counted hit and lets
 * the joints go at the last. The hitByPlayer method filters contacts by side and by frame distance
 * before it raises currentStep, then handleHit and handleBreaking act on that count. The reset
 * method undoes all of it and relies on the joint frequency that awake recorded.
 */
#include "physics/obstacles/PlatformBreakablePhysics.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(PlatformBreakablePhysics) {
  r.field("breakSound", &PlatformBreakablePhysics::breakSound);
  r.field("limitBreakingTo", &PlatformBreakablePhysics::limitBreakingTo);
  r.field("activateAfterFirstHit", &PlatformBreakablePhysics::activateAfterFirstHit);
  r.field("deactivateAfterFirstHit", &PlatformBreakablePhysics::deactivateAfterFirstHit);
  r.field("deactivateAfterBreaking", &PlatformBreakablePhysics::deactivateAfterBreaking);
  r.field("holdSpringJoint", &PlatformBreakablePhysics::holdSpringJoint);
  r.field("releaseAfterBreaking", &PlatformBreakablePhysics::releaseAfterBreaking);
  r.field("hitTimesBeforeBreaking", &PlatformBreakablePhysics::hitTimesBeforeBreaking);
  r.field("jointDecreaseMultiplier", &PlatformBreakablePhysics::jointDecreaseMultiplier);
  r.field("returnStates", &PlatformBreakablePhysics::returnStates);
  r.field("currentStep", &PlatformBreakablePhysics::currentStep);
  r.field("originalHoldSpringFrequency", &PlatformBreakablePhysics::originalHoldSpringFrequency).notScene();
}

void PlatformBreakablePhysics::awake() {
  Platform::awake();
  // Recorded before any hit, because handleHit overwrites the joint's frequency and reset needs
  // the starting value.
  if (SpringJoint2D* hold = holdSpringJoint.get()) originalHoldSpringFrequency = hold->frequency();
}

void PlatformBreakablePhysics::hitByPlayer(CharacterMain* player, PlayerHitDirection dir, Vector3 hitPoint) {
  if (currentStep >= hitTimesBeforeBreaking) return;
  Platform::hitByPlayer(player, dir, hitPoint);
  if (limitBreakingTo != UNKNOWN && limitBreakingTo != dir) return;
  // Counted per rendered frame: a contact close after the previous one extends the wait.
  int64_t frame = Time::frameCount();
  // With contacts at frames 100, 103, 107 and 112, the gaps after the first are 3, 4 and 5, so
  // only 100 and 112 count.
  if (frame - lastContactFrame > 4) {
    ++currentStep;
    handleHit(player, dir, hitPoint);
  }
  // Stored for uncounted contacts too, but not for those from the wrong side, which returned
  // earlier and so do not extend the wait.
  lastContactFrame = frame;
}

void PlatformBreakablePhysics::handleHit(CharacterMain* player, PlayerHitDirection dir, Vector3 hitPoint) {
  // The factor compounds: at 0.35 a frequency of 4 drops to 1.4, then to 0.49.
  if (SpringJoint2D* hold = holdSpringJoint.get()) hold->setFrequency(hold->frequency() * jointDecreaseMultiplier);
  // Equality makes the release happen once per run. When one hit is enough to break, the same call
  // goes on to handleBreaking.
  if (currentStep == 1) {
    for (auto& s : returnStates)
      if (s && s->target) {
        s->target->setIsKinematic(false);
        s->target->setSimulated(true);
      }
    if (GameObject* g = activateAfterFirstHit.get()) g->setActive(true);
    if (GameObject* g = deactivateAfterFirstHit.get()) g->setActive(false);
  }
  if (currentStep >= hitTimesBeforeBreaking) handleBreaking(player, dir, hitPoint);
}

void PlatformBreakablePhysics::handleBreaking(CharacterMain* player, PlayerHitDirection dir, Vector3 hitPoint) {
  if (Collider2D* c = deactivateAfterBreaking.get()) c->setEnabled(false);
  for (auto& j : releaseAfterBreaking)
    if (j) j->setEnabled(false);
  if (SpringJoint2D* hold = holdSpringJoint.get()) hold->setEnabled(false);
  playSound(breakSound);
}

void PlatformBreakablePhysics::reset() {
  gameObject()->setActive(true);
  currentStep = 0;
  if (Collider2D* c = deactivateAfterBreaking.get()) c->setEnabled(true);
  for (auto& j : releaseAfterBreaking)
    if (j) j->setEnabled(true);
  if (SpringJoint2D* hold = holdSpringJoint.get()) {
    hold->setEnabled(true);
    // Written back from the recorded value, since dividing out the multiplier would fail for a
    // multiplier of 0.
    hold->setFrequency(originalHoldSpringFrequency);
  }
  for (auto& s : returnStates)
    if (s) {
      s->returnState();
      // Simulation goes off after the state is restored, so the bodies stay in place until the
      // next first hit switches it on.
      if (s->target) s->target->setSimulated(false);
    }
  if (GameObject* g = activateAfterFirstHit.get()) g->setActive(false);
  if (GameObject* g = deactivateAfterFirstHit.get()) g->setActive(true);
}
