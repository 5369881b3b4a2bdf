#pragma once
// The price of a run: a stored ladder of energy prices whose current rung the game manager
// tests, pays and moves one rung up at every run start, and the one-time explanation of it.
#include "economy/values/PrefsSteppedCommodityValue.h"
#include "framework/core/Singleton.h"
#include "ui/MessageBoxView.h"

class GameplayPrices : public SingletonBehaviour<GameplayPrices> {
  TW_CLASS(GameplayPrices, engine::Behaviour)
public:
  // Stored preference, 1 once the explanation was shown.
  static constexpr const char* TutorialDialogShownKey = "EnergyTutorialDialogShown";

  // The run price ladder; its stored form can replace the scene's rungs.
  PrefsSteppedCommodityValue costOfStartingGamePlay;
  // The one-time explanation of the run price.
  MessageBoxView tutorialMessage;
  // Ask for the notification permission right after the explanation.
  bool askForNotifyPermissionAfterTutorial = false;
  // Developer switch: explain after every run and never record it as shown.
  bool debug = false;

  // The price of the current rung; null for a ladder without rungs.
  const CommodityValue* getCurrentPrice() { return costOfStartingGamePlay.getValueForCurrentStep(); }
  // Opens the explanation once, when the current price is above 0.
  void showTutorialIfNeeded();
};
