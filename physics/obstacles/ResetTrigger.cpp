#include "physics/obstacles/ResetTrigger.h"

#include "engine/reflect/Registry.h"
#include "gameplay/core/GameManagerBase.h"

TW_REGISTER(ResetTrigger) { r.field("visitEvent", &ResetTrigger::visitEvent); }

void ResetTrigger::reset() {
  if (GameManagerBase::hasInstance() && GameManagerBase::i()->inGame) visitEvent.invoke();
}
