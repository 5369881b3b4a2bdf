#pragma once
// Tells the player what the daily reward is and when it comes: "Come back tomorrow to get ..."
// in days, or with the time left; shows the reward's object when its item names one.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/time/TimespanFormatter.h"

class CommonContainer;
class PlacementReference;
class TimedUnlocker;

class TimedUnlockerView : public engine::Behaviour {
  TW_CLASS(TimedUnlockerView, engine::Behaviour)
public:
  static constexpr float TEXT_UPDATE_DELAY = 1.0f;

  engine::Ref<TimedUnlocker> unlocker;
  engine::Ref<engine::Text> nextRewardDescription;
  // Tell the wait in whole days (rounded up) rather than as a time.
  bool roundUpToDays = false;
  bool showTimeUnits = false;
  TimespanFormatter timeFormat;
  engine::Ref<PlacementReference> instantiateObjectPlacement;
  // {0} the reward's name, {1} the days or the time left.
  std::string nextRewardDaysFormatOneDay = "Come back tomorrow to get {0} for free!!";
  std::string nextRewardDaysFormatGeneric = "Come back in {1} days to get {0} for free!";
  std::string nextRewardTime = "Come back in {1} to get {0} for free!";

  void onEnable() override;
  void onDisable() override;
  void update() override;

  void UpdateRewardDescription(const std::shared_ptr<CommonContainer>& container);
  void UpdateDescriptionText();
  void ClearObjects();

  const std::string& _rewardName() const { return rewardName; }
  const std::string& _rewardObjectId() const { return rewardObjectId; }

private:
  std::string rewardObjectId;
  std::string rewardName;
  engine::Ref<engine::GameObject> instantiateObjectPoolReference;
  double lastTextUpdate = 0;
};
