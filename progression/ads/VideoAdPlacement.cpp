/*
 * Runs a rewarded video from tap to payout. A view goes from viewAd or the reward box's again
 * button through viewAdAgain to the manager, and its result returns to viewComplete, which pays
 * and counts finished views only. againViews ties the steps together: it is raised before each
 * view and then sets both the reward's size and whether the box offers another view. _inView keeps
 * two views from overlapping. Callbacks given to the manager and the box hold a Ref and look it up
 * again, so an answer that arrives after the placement is gone does nothing.
 */
#include "progression/ads/VideoAdPlacement.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(VideoAdPlacement) {
  r.field("placementId", &VideoAdPlacement::placementId);
  r.field("showOnlyIfReady", &VideoAdPlacement::showOnlyIfReady);
  r.field("requestOnEnable", &VideoAdPlacement::requestOnEnable);
  r.field("maxUseTimes", &VideoAdPlacement::maxUseTimes);
  r.field("maxUseTimesLimit", &VideoAdPlacement::maxUseTimesLimit);
  r.field("useTimes", &VideoAdPlacement::useTimes);
  r.field("askToViewAgain", &VideoAdPlacement::askToViewAgain);
  r.field("maxAgainViews", &VideoAdPlacement::maxAgainViews);
  r.field("againViewRewardMultiply", &VideoAdPlacement::againViewRewardMultiply);
  r.field("viewAgainButton", &VideoAdPlacement::viewAgainButton);
  r.field("missingValueText", &VideoAdPlacement::missingValueText);
  r.field("showMissingIfItsUnderTimes", &VideoAdPlacement::showMissingIfItsUnderTimes);
  r.field("notAgainRewardInfoContent", &VideoAdPlacement::notAgainRewardInfoContent);
  r.field("againViews", &VideoAdPlacement::againViews).notScene();
  r.method("requestAd", &VideoAdPlacement::requestAd);
  r.method("viewAd", &VideoAdPlacement::viewAd);
  r.method("viewAdAgain", &VideoAdPlacement::viewAdAgain);
  r.method("rewardDialogResult", &VideoAdPlacement::rewardDialogResult);
}

void VideoAdPlacement::awake() {
  // beforeRewardInfoView overwrites the box's type and content, so the scene's values are saved
  // before its first use. Without the copy, a box once switched to OK could not offer a repeat
  // again.
  originalRewardInfoType = rewardInfoView.boxType;
  originalRewardInfoContent = rewardInfoView.content;
  originalRewardInfoSound = rewardInfoView.openSoundFx;
  Ref<VideoAdPlacement> self(this);
  rewardInfoView.setCallback([self](MessageBox::Result result) {
    if (VideoAdPlacement* p = self.get()) p->rewardDialogResult(result);
  });
}

void VideoAdPlacement::onEnable() {
  RewardedAction::onEnable();
  // A used-up cap hides the object even when showOnlyIfReady is off, and no video is requested.
  if (hasConsumedMaxAmountOfVideos()) {
    if (GameObject* g = enableObjectIfReady.get()) g->setActive(false);
    return;
  }
  if (requestOnEnable) requestAd();
}

void VideoAdPlacement::requestAd() {
  VideoAdManager* manager = VideoAdManager::i();
  // With no manager the placement answers itself, so the button hides just as it does when the
  // network has no video.
  if (!manager) {
    requestResult(VideoAdManager::RequestResult::NOT_AVAILABLE);
    return;
  }
  Ref<VideoAdPlacement> self(this);
  manager->requestVideo(placementId, [self](VideoAdManager::RequestResult result) {
    if (VideoAdPlacement* p = self.get()) p->requestResult(result);
  });
}

void VideoAdPlacement::requestResult(VideoAdManager::RequestResult result) {
  if (result == VideoAdManager::RequestResult::NOT_AVAILABLE && showOnlyIfReady)
    if (GameObject* g = enableObjectIfReady.get()) g->setActive(false);
}

void VideoAdPlacement::viewAd() {
  // A fresh chain starts at 0 and viewAdAgain raises it to 1, the plain reward. During a running
  // view the count stays, because that view's reward still depends on it.
  if (!_inView) againViews = 0;
  viewAdAgain();
}

void VideoAdPlacement::viewAdAgain() {
  VideoAdManager* manager = VideoAdManager::i();
  if (!manager) {
    Log::error(cat("VideoAdPlacement ", placementId, ": no VideoAdManager in the scene; no video can show"));
    return;
  }
  if (_inView) {
    // A second tap while the video plays: one video, one reward.
    Log::info(cat("VideoAdPlacement ", placementId, ": a video is on its way already"));
    return;
  }
  // Both are set before the call because the manager may answer FAILED at once, inside
  // viewVideoAd. Set afterwards, _inView would stay true and block every later view.
  ++againViews;
  _inView = true;
  Ref<VideoAdPlacement> self(this);
  manager->viewVideoAd(placementId, [self](VideoAdManager::ViewResult result) {
    if (VideoAdPlacement* p = self.get()) p->viewComplete(result);
  });
}

void VideoAdPlacement::viewComplete(VideoAdManager::ViewResult result) {
  // Cleared for every result, so a failed or skipped view can be tried again. The next video is
  // requested before the payout, giving it time to load while the player decides on a repeat.
  _inView = false;
  if (askToViewAgain) requestAd();
  if (result != VideoAdManager::ViewResult::FINISHED) return;
  actionComplete();
  countView();
}

void VideoAdPlacement::rewardDialogResult(MessageBox::Result result) {
  if (result == viewAgainButton) viewAdAgain();
}

int VideoAdPlacement::_useTimes() const { return useTimes._targetBundle() ? useTimes.getInt(0) : 0; }

void VideoAdPlacement::countView() {
  if (!useTimes._targetBundle()) return;
  // Inside a window the count grows; outside one it restarts at 1 and markUsed opens the next.
  // With 3 stored from an expired window, this view stores 1, not 4. Later views in the window
  // don't call markUsed.
  if (maxUseTimesLimit.isLimited(false)) {
    useTimes.setInt(_useTimes() + 1);
  } else {
    useTimes.setInt(1);
    maxUseTimesLimit.markUsed();
  }
  useTimes.setAsChanged();
}

bool VideoAdPlacement::hasConsumedMaxAmountOfVideos() {
  const int cap = maxUseTimes._value();
  // The window check comes before the count because a stored count outlives its window: with a cap
  // of 3 and 3 stored, the placement is used up only while the limiter still limits.
  return cap > 0 && maxUseTimesLimit.isLimited(false) && _useTimes() >= cap;
}

CommodityValue VideoAdPlacement::getFinalReward(bool next) {
  CommodityValue base = RewardedAction::getFinalReward(next);
  // k is the position in the chain of the view being priced. With base 10, factor 2 and againViews
  // 2, the current reward is 10 * 2 = 20 and the next is 10 * 4 = 40. Fractions round up: base 5
  // at factor 1.5 gives 8 on the second view.
  const int k = againViews + (next ? 1 : 0);
  if (k <= 1) return base;
  float m = againViewRewardMultiply;
  if (!std::isfinite(m) || m < 0) {
    Log::warning(cat("VideoAdPlacement ", placementId, ": againViewRewardMultiply ", m, " is no factor; 1 is used"));
    m = 1;
  }
  return CommodityValue(base._commodity(), std::ceil(base._amount() * std::pow(m, float(k - 1))));
}

void VideoAdPlacement::beforeRewardInfoView(const CommodityValue& finalReward, const CommodityValue& nextReward) {
  rewardInfoView.clearValueDisplay2();
  if (askToViewAgain) {
    // Restored each time, since the end of an earlier chain may have left the box on OK. With
    // maxAgainViews 3, the boxes after views 1 and 2 keep the scene's type and the third becomes
    // OK.
    rewardInfoView.boxType = originalRewardInfoType;
    rewardInfoView.openSoundFx = originalRewardInfoSound;
    if (againViews >= maxAgainViews) rewardInfoView.boxType = MessageBox::Type::OK;
    if (rewardInfoView.boxType != MessageBox::Type::OK) rewardInfoView.setValueDisplay2(nextReward);
  } else {
    rewardInfoView.boxType = MessageBox::Type::OK;
  }
  rewardInfoView.content =
      rewardInfoView.boxType != MessageBox::Type::OK ? originalRewardInfoContent : notAgainRewardInfoContent;
  auto text = [](const CommodityValue& v) {
    Commodity* c = v._commodity();
    return c ? c->getAmountString(v._amount(), true) : cat(v._amount());
  };
  std::string missing;
  if (CommoditySinksMissingValueText* m = missingValueText.get(); m && !m->isEnough()) {
    if (std::shared_ptr<CommodityValue> lack = m->getMissingValue()) {
      const float baseAmount = reward._amount();
      // The lack is measured in base rewards, strictly under the limit: at limit 4 and base 10, a
      // lack of 35 is shown and 40 is not. A base of 0 or less shows nothing under a positive
      // limit and is never divided by.
      const bool under = showMissingIfItsUnderTimes <= 0 ||
                         (baseAmount > 0 && lack->_amount() / baseAmount < showMissingIfItsUnderTimes);
      if (under) missing = m->getText();
    }
  }
  rewardInfoView.fillTemplates("missing", missing, "reward", text(finalReward), "nextReward", text(nextReward));
}
