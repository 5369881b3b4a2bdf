#pragma once
// A place in the scenes where an interstitial may be wanted: asks the manager for one by its
// own frequency (every so many calls, or once so much real time has passed since its last
// show), only while the pacing gate is open and no request of its own is pending.
#include <string>

#include "engine/core/Behaviour.h"
#include "framework/core/VersionMask.h"
#include "framework/data/PrefsValue.h"

class InterstialAdRequest : public engine::Behaviour {
  TW_CLASS(InterstialAdRequest, engine::Behaviour)
public:
  // Seconds a pending request is trusted.
  static float requestTimeout;

  std::string placementId;
  // A request every this many calls; below 0 the placement is off.
  PrefsValueInt frequency;
  // Seconds of real time after which a request goes ahead whatever the count; 0 or less: no.
  PrefsValueInt frequencyTime;
  bool requestOnEnable = false;
  VersionMask versionMask;

  int lastInterstialAt = -10000000;
  float lastInterstialRealtime = -10000000;
  int requestTimes = 0;
  bool requesting = false;
  float lastRequestTime = 0;

  void onEnable() override;

  void request();
  int getFrequency() const;
  float getMaxTime() const;
  void markShownInterstial();
};
