#pragma once
// A menu's slot for one cross-promotion advert: asks the manager for an advert of its placement,
// shows the display target that handles the advert's type and the advert's detail text, starts
// the display when the view is enabled and forwards a click to the manager. It stays hidden
// while it has no advert, and fills itself when its placement reports an advert ready.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class CrossPromoAd;
class CrossPromoPlacementView;

// A display of one advert type inside a placement view.
class CrossPromoPlacementTargetBase : public engine::Behaviour {
  TW_CLASS(CrossPromoPlacementTargetBase, engine::Behaviour)
public:
  std::shared_ptr<CrossPromoAd> Ad;

  // The first placement view among the ancestors (inactive ones too), found once.
  CrossPromoPlacementView* ParentView();

  virtual std::string PlacementType() const = 0;
  virtual void PrepareAdvertisement(const std::shared_ptr<CrossPromoAd>& ad) = 0;
  virtual void ShowAdvertisement() = 0;

protected:
  engine::Ref<CrossPromoPlacementView> _parent;
};

class CrossPromoPlacementView : public engine::Behaviour {
  TW_CLASS(CrossPromoPlacementView, engine::Behaviour)
public:
  // Tested in list order.
  std::vector<engine::Ref<CrossPromoPlacementTargetBase>> placementTarget;
  std::string placementId;
  // Shown only while an advert is assigned.
  engine::Ref<engine::GameObject> placementRoot;
  engine::Ref<engine::Text> detailText;
  engine::Ref<CrossPromoPlacementTargetBase> _activePlacementTarget;

  void RefreshAd();
  void StartShowAd();
  void OnPlacementUpdated(const std::string& placement);
  void OnAdvertisementTargetReady(CrossPromoPlacementTargetBase* target);
  // Bound to the view's button.
  void OnClick();
  void OnShowContent();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

private:
  engine::Subscription _ready;
};
