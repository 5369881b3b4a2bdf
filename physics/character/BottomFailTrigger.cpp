/*
 * Hands a hit to the pet's own bottom-fail handling; characters that are not a CharacterMain are
 * ignored.
 */
#include "physics/character/BottomFailTrigger.h"

#include "engine/reflect/Registry.h"
#include "physics/character/CharacterMain.h"

TW_REGISTER(BottomFailTrigger) {}

void BottomFailTrigger::handleHitTo(CharacterBase* character) {
  if (state != CharacterBase::State::FAILED) return;
  if (auto* pet = dynamic_cast<CharacterMain*>(character)) pet->handleBottomFailHit();
}
