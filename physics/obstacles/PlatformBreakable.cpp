/*
 * Counts the pet's hits and turns the count into a visible frame, until the frames run out and the
 * platform breaks. Control runs from hitByPlayer to handleHit and, at the last hit, to
 * handleBreaking, all sharing currentStep. The reset method returns the count, frames, bodies,
 * collider and extra object to the unbroken state.
 */
#include "physics/obstacles/PlatformBreakable.h"

#include "engine/physics/Collider2D.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(PlatformBreakable) {
  r.field("breakSound", &PlatformBreakable::breakSound);
  r.field("frames", &PlatformBreakable::frames);
  r.field("limitBreakingTo", &PlatformBreakable::limitBreakingTo);
  r.field("deactivateAfterBreaking", &PlatformBreakable::deactivateAfterBreaking);
  r.field("activateAfterBreaking", &PlatformBreakable::activateAfterBreaking);
  r.field("returnStates", &PlatformBreakable::returnStates);
  r.field("currentStep", &PlatformBreakable::currentStep);
}

void PlatformBreakable::showFrame(int step) {
  for (size_t i = 0; i < frames.size(); ++i)
    if (GameObject* f = frames[i].get()) f->setActive(int(i) == step);
}

void PlatformBreakable::hitByPlayer(CharacterMain* player, PlayerHitDirection dir, Vector3 hitPoint) {
  int n = int(frames.size());
  // Once broken, a platform with a collider to switch off ignores hits; one without it stays
  // solid, so it still bounces the pet but counts no further.
  if (deactivateAfterBreaking && currentStep >= n) return;
  Platform::hitByPlayer(player, dir, hitPoint);
  if (currentStep < n && (limitBreakingTo == UNKNOWN || limitBreakingTo == dir)) {
    ++currentStep;
    handleHit(player, dir, hitPoint);
  }
}

void PlatformBreakable::handleHit(CharacterMain* player, PlayerHitDirection dir, Vector3 hitPoint) {
  // At the breaking hit the step equals the frame count, so this hides every frame; handleBreaking
  // shows the last one again only when no collider is set.
  showFrame(currentStep);
  if (currentStep >= int(frames.size())) handleBreaking(player, dir, hitPoint);
}

void PlatformBreakable::handleBreaking(CharacterMain* player, PlayerHitDirection dir, Vector3 hitPoint) {
  if (Collider2D* c = deactivateAfterBreaking.get())
    c->setEnabled(false);
  else
    showFrame(int(frames.size()) - 1);
  if (GameObject* g = activateAfterBreaking.get()) g->setActive(true);
  playSound(breakSound);
}

void PlatformBreakable::reset() {
  gameObject()->setActive(true);
  currentStep = 0;
  showFrame(0);
  for (auto& s : returnStates)
    if (s) s->returnState();
  if (Collider2D* c = deactivateAfterBreaking.get()) c->setEnabled(true);
  if (GameObject* g = activateAfterBreaking.get()) g->setActive(false);
}
