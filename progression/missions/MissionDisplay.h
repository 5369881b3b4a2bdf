#pragma once
// The row view of one mission: texts, icon, reward, the skip price and button, the completion
// percentage and the claim button, laid out by the mission's state. The row's buttons call
// userPressedClaimReward and userPressedSkip; the timed challenges' row overrides all three.
#include <memory>

#include "economy/displays/CommodityValueDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/CachedBehaviour.h"

class Mission;

class MissionDisplay : public CachedBehaviour {
  TW_CLASS(MissionDisplay, CachedBehaviour)
public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> description;
  engine::Ref<engine::Image> iconDisplay;
  // Shown once the mission is completed.
  engine::Ref<engine::GameObject> completedInfo;
  engine::Ref<CommodityValueDisplay> rewardDisplay;
  // The skip button and its price.
  engine::Ref<engine::GameObject> skipRoot;
  engine::Ref<CurrencyValueDisplay> skipPrice;
  engine::Ref<engine::Text> completionPercentage;
  engine::Ref<engine::GameObject> completionPercentageRoot;
  // The claim button.
  engine::Ref<engine::GameObject> claimRoot;
  // The mission shown (run time).
  std::shared_ptr<Mission> mission;

  // Shows the mission; the row keeps it.
  virtual void setTo(std::shared_ptr<Mission> mission);
  // A COMPLETED mission is rewarded through the mission list, with its message and reward.
  virtual void userPressedClaimReward();
  // An OPEN mission with a skip price is paid off and set REWARDED, without reward.
  virtual void userPressedSkip();

  // "40%": the whole part of the completion times 100.
  static std::string percentageText(float completion);

protected:
  // Pays the shown mission's skip price when the mission is still OPEN and has one, with the
  // player's dialogs; a purchase in the store those open calls userPressedSkip again on this
  // row (when it still exists), which tests the state again. True when paid now.
  bool paySkipPrice();
};
