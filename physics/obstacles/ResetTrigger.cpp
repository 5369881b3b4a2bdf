/*
 * Passes a reset on to the wired event, but stays silent outside a running game.
 */
#include "physics/obstacles/ResetTrigger.h"

#include "engine/reflect/Registry.h"
#include "physics/character/CharacterRunLinks.h"

TW_REGISTER(ResetTrigger) { r.field("visitEvent", &ResetTrigger::visitEvent); }

void ResetTrigger::reset() {
  if (CharacterRunLinks::inGame()) visitEvent.invoke();
}
