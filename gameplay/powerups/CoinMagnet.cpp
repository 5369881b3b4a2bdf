/*
 * Moves this object onto character 0 at each update of a run with the set's magnet aimed at it,
 * and lets go when the run ends or the component is disabled.
 */
#include "gameplay/powerups/CoinMagnet.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "gameplay/core/GameManagerBase.h"
#include "physics/character/CharacterManager.h"

using namespace engine;

TW_REGISTER(CoinMagnet) { r.field("pickups", &CoinMagnet::pickups); }

void CoinMagnet::update() {
  PickUps* set = pickups.get();
  if (!set) return;
  const bool inRun = GameManagerBase::hasInstance() && GameManagerBase::i()->inGame;
  CharacterBase* pet = inRun && CharacterManager::hasInstance() ? CharacterManager::i()->getCharacter(0) : nullptr;
  if (!pet) {
    release();
    return;
  }
  transform()->setPosition(pet->getCenter());
  if (!_pulling) set->setMagnet(transform());
  _pulling = true;
}

void CoinMagnet::onDisable() { release(); }

void CoinMagnet::release() {
  if (!_pulling) return;
  _pulling = false;
  // The set's magnet may have been aimed elsewhere since, and such a magnet must stay.
  if (PickUps* set = pickups.get(); set && set->magnetTarget.get() == transform()) set->removeMagnet();
}
