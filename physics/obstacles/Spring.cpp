/*
 * Throws the pet through its spring handler, then swaps the ready and released objects and blocks
 * further hits until reload runs. The ready flag and the two objects change together.
 */
#include "physics/obstacles/Spring.h"

#include "engine/reflect/Registry.h"
#include "physics/character/CharacterMain.h"

using namespace engine;

TW_REGISTER(Spring) {
  r.field("releasedObject", &Spring::releasedObject);
  r.field("readyObject", &Spring::readyObject);
  r.field("ready", &Spring::ready);
  r.method("reload", &Spring::reload);
}

void Spring::hitByPlayer(CharacterMain* player, PlayerHitDirection dir, Vector3 hitPoint) {
  if (!ready) return;
  if (player) player->handleSpringHit(dir, this);
  playSound(hitSound);
  if (GameObject* g = releasedObject.get()) g->setActive(true);
  if (GameObject* g = readyObject.get()) g->setActive(false);
  ready = false;
  invoke("reload", 0.25f);
}

void Spring::reload() {
  // Drops a pending delayed call. After a hit at 0 s, a reset at 0.1 s and a hit at 0.2 s, the old
  // call would otherwise reload the spring at 0.25 s, only 0.05 s after the second hit.
  cancelInvoke("reload");
  if (GameObject* g = readyObject.get()) g->setActive(true);
  if (GameObject* g = releasedObject.get()) g->setActive(false);
  ready = true;
}

void Spring::reset() { reload(); }
