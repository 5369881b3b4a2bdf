#pragma once
// In-world advertising: objects that stand for ads in the levels are switched off, or their
// meshes hidden, by two stored switches; a recording can switch them off for a while.
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsValue.h"

class InGameAdManager : public SingletonBehaviour<InGameAdManager> {
  TW_CLASS(InGameAdManager, engine::Behaviour)
public:
  // In-game ads on.
  PrefsValueBool useInGameAdsDynamic;
  // Hide the meshes of in-game ad objects.
  PrefsValueBool noFillDisablesObjects;
  // In memory: switched off for a recording.
  bool disabled = false;

  bool inGameAdsActive() const;
  // Start-up, from the ad system before the network starts.
  void onBeforeInit();
  void disableForRecording(bool on) { disabled = on; }
};
