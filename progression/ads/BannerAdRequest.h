#pragma once
// Asks for the placement's banner every so many runs (counted in total and in this session).
#include <string>

#include "engine/core/Behaviour.h"
#include "framework/data/PrefsValue.h"

class BannerAdRequest : public engine::Behaviour {
  TW_CLASS(BannerAdRequest, engine::Behaviour)
public:
  std::string placementId;
  // A request every this many runs; below 0 off.
  PrefsValueInt frequency;
  bool requestOnEnable = false;
  // Total runs at the last request.
  int lastBannerAt = 0;

  void onEnable() override;
  void request();
};
