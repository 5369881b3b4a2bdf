/*
 * Lets the pet decide first whether it is caught, and adds the sound, swirl and slow motion only
 * when it is.
 */
#include "physics/obstacles/BlackHole.h"

#include "audio/SoundFXManager.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "physics/character/CharacterMain.h"
#include "physics/character/CharacterRunLinks.h"
#include "ui/particles/ParticleEffects.h"

using namespace engine;

TW_REGISTER(BlackHole) {
  r.field("hitSound", &BlackHole::hitSound);
  r.field("slowMotionSpeed", &BlackHole::slowMotionSpeed);
  r.field("slowMotionTime", &BlackHole::slowMotionTime);
}

void BlackHole::hitByPlayer(CharacterMain* player, PlayerHitDirection dir, Vector3 hitPoint) {
  // A pet that has already failed is not caught again, so the effects do not repeat.
  if (!player || player->_currentState() == CharacterBase::State::FAILED) return;
  if (!player->handleHitByBlackHole(this)) return;
  if (!hitSound.empty() && SoundFXManager::hasInstance()) SoundFXManager::i()->play(hitSound);
  if (ParticleEffects::hasInstance())
    if (ParticleSystem* swirl = ParticleEffects::i()->getAt("BlackHole", transform()->position())) swirl->play();
  // Both values must be above 0; either one at 0 turns the slow motion off.
  if (slowMotionSpeed > 0 && slowMotionTime > 0) CharacterRunLinks::slowDown(slowMotionSpeed, slowMotionTime);
}
