/*
 * Runs each base step first, then rebuilds the accessor so that it works on the current json.
 */
#include "framework/data/PrefsBundleStatic.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(PrefsBundleStatic) {}

PrefsBundleStatic::PrefsBundleStatic() { readOnAwake = true; }

// Assigning the unique_ptr destroys the old accessor, so a pointer from _prefs() must not be kept
// across this call.
void PrefsBundleStatic::updateParamizer() { prefs = std::make_unique<JSONParamizer>(json); }

void PrefsBundleStatic::writeToLocalStorage() {
  JSONComponent::writeToLocalStorage();
  updateParamizer();
}

void PrefsBundleStatic::loadFromExternalStorage(bool forceOverwrite) {
  JSONComponent::loadFromExternalStorage(forceOverwrite);
  updateParamizer();
}

void PrefsBundleStatic::awake() {
  JSONComponent::awake();
  updateParamizer();
}
