/*
 * Raises visitEvent on entry during a run by layer alone: no character component is needed, and
 * the event carries no object, so receivers are not told who entered.
 */
#include "physics/character/CharacterTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Registry.h"
#include "physics/character/CharacterRunLinks.h"

using namespace engine;

TW_REGISTER(CharacterTrigger) {
  r.field("visitLayerMask", &CharacterTrigger::visitLayerMask);
  r.field("visitEvent", &CharacterTrigger::visitEvent);
}

void CharacterTrigger::onTriggerEnter2D(Collider2D* other) {
  if (!other || !CharacterRunLinks::inGame()) return;
  if (Layers::inMask(other->gameObject()->layer(), visitLayerMask)) visitEvent.invoke();
}
