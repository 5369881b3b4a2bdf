#pragma once
// The older cross-promotion facade, kept for its scene bindings: only the opening of the maker's
// store page does anything; the news queries answer that there is something to see and nothing
// unread, and the splash calls do nothing.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
// The singleton slot names classes through the registry.
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsValue.h"

class CrossPromoManager : public SingletonBehaviour<CrossPromoManager> {
  TW_CLASS(CrossPromoManager, engine::Behaviour)
public:
  // The stored address of the maker's store page (remote settings may replace it).
  PrefsValueString androidPageUrlDyn;

  // Opens the store page in the system browser; an address that is not http(s) is refused.
  bool showCrossPromoNews();
  bool isCrossPromoNewsAvailable() const { return true; }
  int getAmountOfUnreadCrossPromoNewsAvailable() const { return 0; }
  bool canShowPromos() const { return false; }
  void cachePromoNews() {}
  void showCrossPromoSplashAtMain(float) {}
  void showCrossPromoSplashAtMainInternal() {}
  void showCrossPromoSplashAtResultScreen(float) {}
  void showCrossPromoSplashAtResultScreenInternal() {}
};

// Shows the menu's cross-promotion button and hides its unread badge, as the facade reports.
class CrossPromoNewsActivator : public engine::Behaviour {
  TW_CLASS(CrossPromoNewsActivator, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::Text> number;

  void onEnable() override;
};
