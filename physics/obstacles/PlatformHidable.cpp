/*
 * Switches the platform's whole object on or off and keeps the hidden flag in step, at creation,
 * at reset and on calls by name.
 */
#include "physics/obstacles/PlatformHidable.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(PlatformHidable) {
  r.field("initialState", &PlatformHidable::initialState);
  r.field("hidden", &PlatformHidable::hidden);
  r.method("hide", &PlatformHidable::hide);
  r.method("show", &PlatformHidable::show);
}

void PlatformHidable::awake() {
  // The base setup comes first, so a platform that starts hidden has been set up too.
  Platform::awake();
  if (!initialState) hide();
}

void PlatformHidable::hide() {
  gameObject()->setActive(false);
  hidden = true;
}

void PlatformHidable::show() {
  gameObject()->setActive(true);
  hidden = false;
}

void PlatformHidable::reset() {
  if (initialState)
    show();
  else
    hide();
}
