/*
 * Each refresh switches the target object by hasKey, so a missing binding hides it.
 */
#include "ui/PrefsValueActivator.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(PrefsValueActivator) { r.field("activateObject", &PrefsValueActivator::activateObject); }

void PrefsValueActivator::refresh() {
  if (engine::GameObject* g = activateObject.get()) g->setActive(hasKey());
}
