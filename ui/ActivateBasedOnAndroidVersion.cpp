/*
 * Runs the base activator on enable, then tests the device's SDK level against a range and applies
 * the result to the component's own object. The test can only switch that object off, never on.
 */
#include "ui/ActivateBasedOnAndroidVersion.h"

#include "engine/reflect/Registry.h"
#include "services/AndroidTools.h"

TW_REGISTER(ActivateBasedOnAndroidVersion) {
  r.field("activateOverOrSameLimit", &ActivateBasedOnAndroidVersion::activateOverOrSameLimit);
  r.field("activateUnderOrSameLimit", &ActivateBasedOnAndroidVersion::activateUnderOrSameLimit);
}

// With limits 21 and 28, level 28 passes and 29 fails; a lower limit above the upper one lets no
// level pass.
bool ActivateBasedOnAndroidVersion::levelAllowed(int sdkLevel) const {
  return (activateOverOrSameLimit == -1 || sdkLevel >= activateOverOrSameLimit) &&
         (activateUnderOrSameLimit == -1 || sdkLevel <= activateUnderOrSameLimit);
}

void ActivateBasedOnAndroidVersion::onEnable() {
  VersionActivator::onEnable();
  const int level = AndroidTools::getSDKLevel();
  // The range always acts on the own object, whatever the target is.
  gameObject()->setActive(gameObject()->activeSelf() && levelAllowed(level));
}
