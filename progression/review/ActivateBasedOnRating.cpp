/*
 * On each enable, switches its target on or off from the stored rated flag; a change of the flag
 * while it stays enabled shows at the next enable.
 */
#include "progression/review/ActivateBasedOnRating.h"

#include "engine/reflect/Registry.h"
#include "progression/review/ReviewRequestManager.h"

using namespace engine;

TW_REGISTER(ActivateBasedOnRating) {
  r.field("target", &ActivateBasedOnRating::target);
  r.field("showMode", &ActivateBasedOnRating::showMode);
}

void ActivateBasedOnRating::onEnable() {
  GameObject* shown = target.get();
  if (!shown) return;
  const bool rated = ReviewRequestManager::hasRated();
  shown->setActive(showMode == mode::ShowBeforeRating ? !rated : rated);
}
