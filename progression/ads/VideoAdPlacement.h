#pragma once
// A rewarded action whose action is watching a video: it asks for its video when shown, hides
// its button when none is there, caps the views inside a limiter window and offers repeat
// views whose reward grows by a factor.
#include <string>

#include "economy/displays/CommoditySinksMissingValueText.h"
#include "engine/core/Ref.h"
#include "framework/data/GameplayStatLimitter.h"
#include "framework/data/PrefsId.h"
#include "framework/data/PrefsValue.h"
#include "progression/ads/VideoAdManager.h"
#include "progression/rewarded/RewardedAction.h"
#include "ui/MessageBox.h"

class VideoAdPlacement : public RewardedAction {
  TW_CLASS(VideoAdPlacement, RewardedAction)
public:
  std::string placementId;
  bool showOnlyIfReady = true;
  bool requestOnEnable = true;
  // Views allowed in one limiter window; 0 or less: no cap.
  PrefsValueInt maxUseTimes;
  GameplayStatLimitter maxUseTimesLimit;
  // Views counted in the current window (stored int).
  PrefsId useTimes;
  bool askToViewAgain = true;
  // Views in one chain, the first included.
  int maxAgainViews = 3;
  // Reward factor per repeat.
  float againViewRewardMultiply = 1;
  MessageBox::Result viewAgainButton = MessageBox::Result::CUSTOM2;
  engine::Ref<CommoditySinksMissingValueText> missingValueText;
  // Show what is missing only under this many base rewards; 0 or less: always.
  float showMissingIfItsUnderTimes = 4;
  std::string notAgainRewardInfoContent;
  // The reward box as the scene set it.
  MessageBox::Type originalRewardInfoType = MessageBox::Type::OK;
  std::string originalRewardInfoContent;
  std::string originalRewardInfoSound;
  int againViews = 0;

  void awake() override;
  void onEnable() override;

  void requestAd();
  void viewAd();
  void viewAdAgain();
  void rewardDialogResult(MessageBox::Result result);
  bool hasConsumedMaxAmountOfVideos();
  void requestResult(VideoAdManager::RequestResult result);
  void viewComplete(VideoAdManager::ViewResult result);

  CommodityValue getFinalReward(bool next) override;
  void beforeRewardInfoView(const CommodityValue& finalReward, const CommodityValue& nextReward) override;

  int _useTimes() const;
  // A video of this placement is on screen or its result is on its way.
  bool _viewing() const { return _inView; }

private:
  void countView();

  bool _inView = false;
};
