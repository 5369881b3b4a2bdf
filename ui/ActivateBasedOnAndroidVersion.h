#pragma once
// A version activator that also keeps its own object active only within a range of Android
// SDK levels (inclusive; -1 leaves a side open; an undetected level counts as 0).
#include "ui/VersionActivator.h"

class ActivateBasedOnAndroidVersion : public VersionActivator {
  TW_CLASS(ActivateBasedOnAndroidVersion, VersionActivator)
public:
  int activateOverOrSameLimit = -1;   // lowest SDK level kept active, -1 for none
  int activateUnderOrSameLimit = -1;  // highest SDK level kept active, -1 for none

  // Whether a level lies within the limits.
  bool levelAllowed(int sdkLevel) const;

  void onEnable() override;
};
