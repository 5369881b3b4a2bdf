/*
 * Connects a menu slot to the promotion manager by choosing an advert ahead of time and showing it
 * when the view is enabled. RefreshAd picks the advert and prepares the matching target, and
 * StartShowAd plays whatever was prepared. The pick is made in awake and again in onDisable, so an
 * enabled view has its choice ready. If there was none, the manager's ready event leads to a new
 * try through OnPlacementUpdated. _activePlacementTarget carries the choice between these steps,
 * and null means there is nothing to show.
 */
#include "progression/crosspromo/CrossPromoPlacementView.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "progression/crosspromo/CrossPromotionManager.h"

TW_REGISTER(CrossPromoPlacementTargetBase) {}

TW_REGISTER(CrossPromoPlacementView) {
  r.field("placementTarget", &CrossPromoPlacementView::placementTarget);
  r.field("placementId", &CrossPromoPlacementView::placementId);
  r.field("placementRoot", &CrossPromoPlacementView::placementRoot);
  r.field("detailText", &CrossPromoPlacementView::detailText);
  r.method("RefreshAd", &CrossPromoPlacementView::RefreshAd);
  r.method("StartShowAd", &CrossPromoPlacementView::StartShowAd);
  r.method("OnClick", &CrossPromoPlacementView::OnClick);
  r.method("OnShowContent", &CrossPromoPlacementView::OnShowContent);
}

// The search starts at the parent, so a view on the target's own object is not considered. Only a
// hit is remembered: after a miss, or once the remembered view is gone, the next call walks up
// again.
CrossPromoPlacementView* CrossPromoPlacementTargetBase::ParentView() {
  if (CrossPromoPlacementView* view = _parent.get()) return view;
  for (engine::Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* view = t->gameObject()->getComponent<CrossPromoPlacementView>()) {
      _parent = engine::Ref<CrossPromoPlacementView>(view);
      return view;
    }
  return nullptr;
}

namespace {
void setShown(engine::GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown) object->setActive(shown);
}
}  // namespace

void CrossPromoPlacementView::awake() {
  _activePlacementTarget = {};
  setShown(placementRoot.get(), false);
  if (CrossPromotionManager::hasInstance()) {
    engine::Ref<CrossPromoPlacementView> self(this);
    // The subscription goes with the view, so a destroyed view is never called.
    _ready = CrossPromotionManager::i()->onPlacementReady.addListener([self](std::string placement) {
      if (CrossPromoPlacementView* v = self.get()) v->OnPlacementUpdated(placement);
    });
  }
  // Comes after the subscription, so an advert that becomes ready later still reaches the view.
  // The pick has to be made here because StartShowAd does not choose one itself.
  RefreshAd();
}

void CrossPromoPlacementView::onEnable() {
  StartShowAd();
  // Has to follow StartShowAd, which may have queued a message box linked to the advert just
  // shown; this call opens it.
  if (CrossPromotionManager::hasInstance()) CrossPromotionManager::i()->ShowPendingMessageboxAd();
}

void CrossPromoPlacementView::onDisable() {
  // Picks the advert for the next time the view is shown.
  RefreshAd();
}

void CrossPromoPlacementView::onDestroy() { _ready.reset(); }

// Each call can cost a chance: GetAdForPlacement counts a pick that it refuses. An extra call
// therefore shifts the advert's turn and is not a harmless refresh.
void CrossPromoPlacementView::RefreshAd() {
  if (!CrossPromotionManager::hasInstance()) return;
  std::shared_ptr<CrossPromoAd> ad = CrossPromotionManager::i()->GetAdForPlacement(placementId);
  if (!ad) {
    setShown(placementRoot.get(), false);
    for (auto& target : placementTarget)
      if (CrossPromoPlacementTargetBase* t = target.get()) setShown(t->gameObject(), false);
    _activePlacementTarget = {};
    return;
  }
  setShown(placementRoot.get(), true);
  // Emptied until the new advert's content is up, when OnShowContent fills it, so the previous
  // advert's text does not stay beside it.
  if (engine::Text* text = detailText.get()) text->setText("");
  _activePlacementTarget = {};
  const bool supported = CrossPromotionManager::IsSupportedOnThisPlatform(ad->type);
  for (auto& target : placementTarget) {
    CrossPromoPlacementTargetBase* t = target.get();
    if (!t) continue;
    if (supported && t->PlacementType() == ad->type) {
      // A later match replaces an earlier one.
      if (CrossPromoPlacementTargetBase* earlier = _activePlacementTarget.get()) setShown(earlier->gameObject(), false);
      // Set before PrepareAdvertisement, because a target that is ready at once calls back into
      // StartShowAd, which needs the active target.
      _activePlacementTarget = target;
      setShown(t->gameObject(), true);
      t->PrepareAdvertisement(ad);
    } else {
      setShown(t->gameObject(), false);
    }
  }
}

void CrossPromoPlacementView::StartShowAd() {
  CrossPromoPlacementTargetBase* target = _activePlacementTarget.get();
  if (!target) return;
  setShown(target->gameObject(), true);
  target->ShowAdvertisement();
  if (CrossPromotionManager::hasInstance() && target->Ad) CrossPromotionManager::i()->CheckLinkedPlacements(*target->Ad);
}

void CrossPromoPlacementView::OnPlacementUpdated(const std::string& placement) {
  // An advert already chosen is kept when further ones of the same placement become ready; without
  // this test each of them would replace it and could use up a chance.
  if (_activePlacementTarget.get() || placement != placementId) return;
  RefreshAd();
  CrossPromoPlacementTargetBase* target = _activePlacementTarget.get();
  // In an inactive view the advert stays prepared, and onEnable starts it.
  if (target && gameObject()->activeInHierarchy()) target->ShowAdvertisement();
}

// For targets that finish loading after PrepareAdvertisement has returned, when the view may have
// been hidden in the meantime.
void CrossPromoPlacementView::OnAdvertisementTargetReady(CrossPromoPlacementTargetBase*) {
  if (gameObject()->activeInHierarchy()) StartShowAd();
}

void CrossPromoPlacementView::OnClick() {
  CrossPromoPlacementTargetBase* target = _activePlacementTarget.get();
  if (target && target->Ad && CrossPromotionManager::hasInstance()) CrossPromotionManager::i()->ClickAd(target->Ad);
}

// Called by the targets from ShowAdvertisement, so the detail text appears together with the
// content.
void CrossPromoPlacementView::OnShowContent() {
  CrossPromoPlacementTargetBase* target = _activePlacementTarget.get();
  if (engine::Text* text = detailText.get(); text && target && target->Ad) text->setText(target->Ad->detail);
}
