#pragma once
// The ad-free offer's face: the price, the countdown while a period runs, and the two answers
// (buy the period, or watch the ad now).
#include "economy/displays/CommodityValueDisplay.h"
#include "economy/displays/TimerDisplay.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class TemporaryAdDisablerDisplay : public engine::Behaviour {
  TW_CLASS(TemporaryAdDisablerDisplay, engine::Behaviour)
public:
  engine::Ref<CommodityValueDisplay> disablePriceDisplay;
  engine::Ref<TimerDisplay> disableTimerDisplay;
  engine::Ref<engine::GameObject> activeRoot;
  engine::Ref<engine::GameObject> deactivedRoot;
  bool hideAfterAction = true;

  void onEnable() override;

  void updateVisuals();
  void userWantsToPurchaseDisableTime();
  void userWantsToViewAds();
};
