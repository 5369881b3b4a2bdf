#include "ui/ActivateBasedOnAndroidVersion.h"

#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"

TW_REGISTER(ActivateBasedOnAndroidVersion) {
  r.field("activateOverOrSameLimit", &ActivateBasedOnAndroidVersion::activateOverOrSameLimit);
  r.field("activateUnderOrSameLimit", &ActivateBasedOnAndroidVersion::activateUnderOrSameLimit);
}

bool ActivateBasedOnAndroidVersion::levelAllowed(int sdkLevel) const {
  return (activateOverOrSameLimit == -1 || sdkLevel >= activateOverOrSameLimit) &&
         (activateUnderOrSameLimit == -1 || sdkLevel <= activateUnderOrSameLimit);
}

void ActivateBasedOnAndroidVersion::onEnable() {
  VersionActivator::onEnable();
  engine::SystemInfo* info = engine::Services::systemInfo();
  const int level = info ? info->androidSdkLevel() : 0;
  // The range always acts on the own object, whatever the target is.
  gameObject()->setActive(gameObject()->activeSelf() && levelAllowed(level));
}
