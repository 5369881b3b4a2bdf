/*
 * Holds the binding between a view and its JSON data, and decides when the view redraws.
 * setParamizer stores one or two handles, the lookup tries them in order, and the flags pick which
 * of start, enabling and binding calls the virtual refresh. Derived views read through
 * getValidParamizerForKey and hasKey.
 */
#include "ui/PrefsViewer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/core/Text.h"

using namespace engine;

TW_REGISTER(PrefsViewer) {
  r.field("key", &PrefsViewer::key);
  r.field("updateOnStart", &PrefsViewer::updateOnStart);
  r.field("updateOnEnable", &PrefsViewer::updateOnEnable);
  r.field("updateOnInit", &PrefsViewer::updateOnInit);
  r.field("warnForMissingValue", &PrefsViewer::warnForMissingValue);
  r.field("useStateParamizer", &PrefsViewer::useStateParamizer);
  r.method("update", &PrefsViewer::refresh);
}

void PrefsViewer::start() {
  // With updateOnEnable set, onEnable does the refreshing and this would repeat it.
  if (updateOnStart && !updateOnEnable) refresh();
}

void PrefsViewer::onEnable() {
  if (updateOnEnable) refresh();
}

void PrefsViewer::setParamizer(const JSONParamizerStatic& data, const JSONParamizerStatic* state) {
  if (state && useStateParamizer) {
    paramizer = *state;
    fallbackParamizer = data;
  } else {
    paramizer = data;
  }
  if (updateOnInit) refresh();
}

const JSONParamizerStatic* PrefsViewer::getValidParamizerForKey() const {
  // The key's presence decides, not its value, so a zero or empty value in the first object still
  // hides the second's.
  if (paramizer && paramizer->hasKey(key)) return &*paramizer;
  if (fallbackParamizer && fallbackParamizer->hasKey(key)) return &*fallbackParamizer;
  return nullptr;
}

bool PrefsViewer::hasParamizer() const {
  bool has = (paramizer && paramizer->json) || (fallbackParamizer && fallbackParamizer->json);
  if (!has && warnForMissingValue) Log::warning(cat("No Paramizer for Viewer ", gameObject()->name()));
  return has;
}

bool PrefsViewer::hasKey() const {
  // This warning ignores warnForMissingValue, unlike the one in hasParamizer.
  if (!(paramizer && paramizer->json) && !(fallbackParamizer && fallbackParamizer->json)) {
    Log::warning(cat("No Paramizer inited for: ", gameObject()->name()));
    return false;
  }
  bool has = getValidParamizerForKey() != nullptr;
  if (!has && warnForMissingValue) Log::warning(cat("No value present for: ", key));
  return has;
}
