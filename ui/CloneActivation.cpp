/*
 * Passes its own enable and disable on to the target's active flag; a flag gates each direction,
 * and a null target is skipped.
 */
#include "ui/CloneActivation.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(CloneActivation) {
  r.field("target", &CloneActivation::target);
  r.field("cloneEnable", &CloneActivation::cloneEnable);
  r.field("cloneDisable", &CloneActivation::cloneDisable);
}

void CloneActivation::onEnable() {
  if (cloneEnable)
    if (auto* o = target.get()) o->setActive(true);
}

void CloneActivation::onDisable() {
  if (cloneDisable)
    if (auto* o = target.get()) o->setActive(false);
}
