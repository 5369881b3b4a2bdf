#pragma once
// A debugging aid: wipes every stored preference, at creation when asked. Refused outside
// DEBUG and ALPHA builds.
#include "engine/core/Behaviour.h"

class PrefsModifier : public engine::Behaviour {
  TW_CLASS(PrefsModifier, engine::Behaviour)
public:
  bool deleteAllOnAwake = false;  // wipe at creation

  // Deletes and saves every preference; false (logged) when the build does not allow it.
  bool deleteAll();

  void awake() override;
};
