#pragma once
// The challenges screen: one row per challenge (or only the next one, one at a time), the
// counter of the challenge being played, the final reward with its lootbox opening, and what
// shows when no set exists. Opening it tests the set and marks the list seen.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "ui/MessageBoxView.h"

class Mission;
class TimedChallenges;

class TimedChallengesDialog : public engine::Behaviour {
  TW_CLASS(TimedChallengesDialog, engine::Behaviour)
public:
  engine::Ref<TimedChallenges> challenges;
  // The parent of the rows.
  engine::Ref<engine::GameObject> itemGrid;
  // The row template; carries a TimedChallengeDisplay.
  engine::Ref<engine::GameObject> challengeDisplayTemplate;
  engine::Ref<engine::GameObject> notAvailableRoot;
  engine::Ref<engine::GameObject> allCompletedRoot;
  engine::Ref<engine::GameObject> allNotCompletedRoot;
  engine::Ref<engine::GameObject> finalRewardRoot;
  engine::Ref<engine::GameObject> finalRewardClaimRoot;
  MessageBoxView finalRewardInfo;
  // "2/3": the challenge being played of the set; optional.
  engine::Ref<engine::Text> nextChallengeNumberText;
  int lootboxVersionIndex = 0;
  bool rebuildOnEnable = true;

  void onEnable() override;

  void rebuild();
  void removeAllItems();
  void createItems();
  void createOneItem(const std::shared_ptr<Mission>& challenge);
  // Wired to the set's rewarded event (the challenge itself is not needed).
  void onChallengeRewarded();
  void onChallengeRewarded(const std::shared_ptr<Mission>& challenge) { (void)challenge; onChallengeRewarded(); }
  void userPressedFinalRewardButton();
  void userPressedRewardInfoButton();

private:
  TimedChallenges* set() const;
  // The counter of the challenge being played.
  void showCounter();
};
