#pragma once
// The star question before the store: 1 to 3 stars close it and open the manager's secondary
// message, 4 or 5 show the store question; going to the store pays the rating reward half a
// second later and shows what was paid.
#include "economy/CommodityValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "ui/MessageBoxView.h"
#include "ui/SceneObjectSetValueDisplay.h"

class RatingStarsDialog : public engine::Behaviour {
  TW_CLASS(RatingStarsDialog, engine::Behaviour)
public:
  void onEnable() override;

  void show();
  void hide();
  // The stars tapped; only the first tap of a showing counts.
  void starRatingGiven(int stars);
  void continueToGooglePlay();
  void giveRatingReward();

  engine::Ref<SceneObjectSetValueDisplay> starDisplay;
  engine::Ref<engine::GameObject> initialQuestionRoot;
  engine::Ref<engine::GameObject> storeQuestionRoot;
  CurrencyValue ratingReward;
  engine::Ref<CommodityValueDisplay> ratingRewardDisplay;
  MessageBoxView ratingRewardView;
  bool ratingGiven = false;
};
