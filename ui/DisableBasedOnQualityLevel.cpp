/*
 * Compares the quality level once, at awake, so a later change of level neither hides the object
 * nor brings it back.
 */
#include "ui/DisableBasedOnQualityLevel.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/render/QualitySettings.h"

TW_REGISTER(DisableBasedOnQualityLevel) { r.field("disableFrom", &DisableBasedOnQualityLevel::disableFrom); }

void DisableBasedOnQualityLevel::awake() {
  if (engine::QualitySettings::getQualityLevel() <= disableFrom) gameObject()->setActive(false);
}
