#pragma once
// The currency of watched ads: its amount counts views. A price in it is paid by watching ads
// until enough views are held; then the caller's retry action runs and pays. A view that does
// not finish, or a declined progress box, ends the collection and drops the retry.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "economy/Currency.h"
#include "engine/core/Event.h"
#include "progression/ads/InterstialAdManager.h"
#include "progression/ads/VideoAdManager.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

class AdCurrency : public Currency {
  TW_CLASS(AdCurrency, Currency)
public:
  enum class AdType : int32_t { VIDEO = 0, INTERSTIAL = 1 };

  AdType adType = AdType::VIDEO;
  // Between two views; fills "currentViews", "targetViews" and "viewsLeft".
  MessageBoxView viewCountMessage;
  std::string videoPlacementIdTemplate = "placement_${id}";
  std::string interstialPlacementIdTemplate = "placement_${id}";
  std::string defaultPlacementId = "placement_default";
  std::string lastPlacementId;
  // Views to reach; 0: no collection running.
  int nextTargetViewAmount = 0;

  std::string getAmountString(float amount, bool includeUnit) override;
  using Commodity::getAmountString;
  bool dec(float amount, bool triggerDialogs, const std::string& placement = {}, Action callAfterPurchase = {}) override;

  void startViewsToReach(int targetAmount, const std::string& placement);
  void videoViewed(VideoAdManager::ViewResult result);
  void interstialViewed(InterstialAdManager::ViewResult result);
  void viewCountMessageClosed(MessageBox::Result result);

  // Asks for the ad a payment for `placement` would show, so that a button paying in views shows
  // only when one can play: true when it can (or views are held), false when none came.
  void prepareView(const std::string& placement, std::function<void(bool)> answer);

  // A view is on screen for a collection.
  bool _viewing() const { return _inView; }
  // The placement id a caller's placement maps to.
  std::string placementIdFor(const std::string& placement) const;

private:
  void startToViewAd(const std::string& placement);
  void startView(const std::string& id);
  void viewFinished();
  void endCollection(bool raiseEnd);
  void showViewCountMessage();

  std::vector<engine::Subscription> _afterPurchase;  // the callers' retries of this collection
  bool _inView = false;
};
