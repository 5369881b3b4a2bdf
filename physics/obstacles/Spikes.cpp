/*
 * Hands each hit to the pet, which decides the outcome, and then plays the hit sound if there is
 * one.
 */
#include "physics/obstacles/Spikes.h"

#include "audio/SoundFXManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"
#include "physics/character/CharacterMain.h"

using namespace engine;

TW_REGISTER(Spikes) { r.field("hitSound", &Spikes::hitSound); }

void Spikes::hitByPlayer(CharacterMain* player, PlayerHitDirection dir, Vector3 hitPoint) {
  if (player) player->handleHitBySpikes(this, hitPoint);
  if (!hitSound.empty() && SoundFXManager::hasInstance()) SoundFXManager::i()->play(hitSound);
}

// Looked up at every call; null when the object carries no body.
Rigidbody2D* Spikes::getRigidBody2D() const { return getComponent<Rigidbody2D>(); }
