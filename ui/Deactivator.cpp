/*
 * Routes four lifecycle calls, each behind its own flag, to one method that switches the targets
 * off. The flags are independent, so several may act in turn.
 */
#include "ui/Deactivator.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(Deactivator) {
  r.field("targets", &Deactivator::targets);
  r.field("deactivateOnAwake", &Deactivator::deactivateOnAwake);
  r.field("deactivateOnStart", &Deactivator::deactivateOnStart);
  r.field("deactivateOnEnable", &Deactivator::deactivateOnEnable);
  r.field("deactivateOnDisable", &Deactivator::deactivateOnDisable);
  r.method("deactivateAll", &Deactivator::deactivateAll);
}

// Nothing here switches the targets on again, so other code has to do that.
void Deactivator::deactivateAll() {
  for (auto& t : targets)
    if (auto* o = t.get()) o->setActive(false);
}

void Deactivator::awake() {
  if (deactivateOnAwake) deactivateAll();
}
void Deactivator::start() {
  if (deactivateOnStart) deactivateAll();
}
void Deactivator::onEnable() {
  if (deactivateOnEnable) deactivateAll();
}
void Deactivator::onDisable() {
  if (deactivateOnDisable) deactivateAll();
}
