#include "progression/claim/ClaimValueDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "economy/Commodity.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONComponent.h"
#include "framework/data/PrefsBundle.h"
#include "progression/currency/AdCurrency.h"
#include "contracts/Installed.h"
#include "contracts/Run.h"
#include "services/Analytics.h"
#include "ui/ModalDialogs.h"
#include "ui/marks/MarkAnimator.h"

TW_REGISTER(ClaimValueDialog) {
  r.field("titleText", &ClaimValueDialog::titleText);
  r.field("doubleButton", &ClaimValueDialog::doubleButton);
  r.field("tripleButton", &ClaimValueDialog::tripleButton);
  r.field("receivedValueDisplay", &ClaimValueDialog::receivedValueDisplay);
  r.field("claimValueDisplay", &ClaimValueDialog::claimValueDisplay);
  r.field("claimMultipliedValueDisplay", &ClaimValueDialog::claimMultipliedValueDisplay);
  r.field("claimMultipliedValueDisplayTriple", &ClaimValueDialog::claimMultipliedValueDisplayTriple);
  r.field("claimMultipliedPriceDisplay", &ClaimValueDialog::claimMultipliedPriceDisplay);
  r.field("doubleClaimPrice", &ClaimValueDialog::doubleClaimPrice);
  r.field("updateToClaimedValue", &ClaimValueDialog::updateToClaimedValue);
  r.field("activateIfMultiplied", &ClaimValueDialog::activateIfMultiplied);
  r.field("doubleClaimMinLimit", &ClaimValueDialog::doubleClaimMinLimit);
  r.field("doubleClaimMaxLimit", &ClaimValueDialog::doubleClaimMaxLimit);
  r.field("tripleMaxLimit", &ClaimValueDialog::tripleMaxLimit);
  r.field("onlyIfGameplayWasSuccess", &ClaimValueDialog::onlyIfGameplayWasSuccess);
  r.field("remoteActiveToggle", &ClaimValueDialog::remoteActiveToggle);
  r.field("defaultTitleText", &ClaimValueDialog::defaultTitleText);
  r.field("sinkPlacementId", &ClaimValueDialog::sinkPlacementId);
  r.field("value", &ClaimValueDialog::value).notScene();
  r.field("multipliedValue", &ClaimValueDialog::multipliedValue).notScene();
  r.method("claim", &ClaimValueDialog::claim);
  r.method("claimDouble", &ClaimValueDialog::claimDouble);
  r.method("hide", &ClaimValueDialog::hide);
}

namespace {
void showOn(const engine::Ref<CommodityValueDisplay>& display, const CommodityValue& v) {
  if (CommodityValueDisplay* d = display.get()) d->setTo(&v);
}
void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->setActive(on);
}
void send(const char* event) {
  if (Analytics::hasInstance()) Analytics::i()->customEvent(event);
}
}  // namespace

bool ClaimValueDialog::applies(float amount) const {
  if (!remoteActiveToggle._value()) return false;
  if (doubleClaimMinLimit > 0 && amount < doubleClaimMinLimit) return false;
  if (doubleClaimMaxLimit > 0 && amount > doubleClaimMaxLimit) return false;
  if (amount == 0) return false;
  if (onlyIfGameplayWasSuccess)
    if (contracts::Run* run = contracts::get<contracts::Run>(); run && run->runFailed()) return false;
  return true;
}

void ClaimValueDialog::show(const CommodityValue& offered, std::optional<std::string> title) {
  if (!applies(offered.getAmount())) {
    CommodityValue direct(&offered);
    direct.addToTarget(true, true);
    showOn(updateToClaimedValue, direct);
    setActive(activateIfMultiplied, false);
    return;
  }
  // A dialog still open (or waiting) from an earlier offer pays that one before the new one.
  payUnclaimed("a new offer");
  value = CommodityValue(&offered);
  _pending = true;
  // A dialog that never opened has not woken, so it has no unload watch and hears no quit yet.
  watchUnloading();
  // Behind another dialog the offer waits for its turn; it is owed from now on, so it is paid
  // however the game ends meanwhile.
  if (ModalDialogs::mustWait(gameObject())) {
    engine::Ref<ClaimValueDialog> self(this);
    ModalDialogs::waitForTurn(gameObject(), [self, title] {
      if (ClaimValueDialog* d = self.get(); d && d->_pending) d->present(title);
    });
    return;
  }
  present(title);
}

void ClaimValueDialog::present(const std::optional<std::string>& title) {
  const bool triple = tripleMaxLimit != -1 && value.getAmount() <= tripleMaxLimit;
  setActive(tripleButton, false);
  setActive(doubleButton, false);
  // The paid claim's button shows once its price can be paid: a price in watched ads needs an
  // ad that can play.
  engine::Ref<ClaimValueDialog> self(this);
  auto ready = [self, triple](bool available) {
    ClaimValueDialog* d = self.get();
    if (!d || !d->_pending) return;
    setActive(d->tripleButton, available && triple);
    setActive(d->doubleButton, available && !triple);
  };
  if (auto* views = dynamic_cast<AdCurrency*>(doubleClaimPrice._commodity())) views->prepareView(sinkPlacementId, ready);
  else ready(true);
  multipliedValue = CommodityValue(value._commodity(), value.getAmount() * (triple ? 3.0f : 2.0f));
  if (engine::Text* t = titleText.get()) t->setText(title ? *title : defaultTitleText);
  showOn(receivedValueDisplay, value);
  showOn(claimValueDisplay, value);
  showOn(claimMultipliedValueDisplay, multipliedValue);
  showOn(claimMultipliedValueDisplayTriple, multipliedValue);
  showOn(claimMultipliedPriceDisplay, doubleClaimPrice);
  gameObject()->setActive(true);
  send("ClaimValueDialog_Open");
}

void ClaimValueDialog::paid(const CommodityValue& paidValue, bool multiplied) {
  showOn(updateToClaimedValue, paidValue);
  setActive(activateIfMultiplied, multiplied);
  hide();
}

void ClaimValueDialog::claim() {
  if (!_pending) {
    // A second press, or a press after the value was paid another way: nothing is owed.
    hide();
    return;
  }
  _pending = false;
  marksFromDialog();
  value.addToTarget(true, true);
  paid(value, false);
  // Stored before it is told, so a claim that was announced is never lost.
  JSONComponent::writeAllChanged();
  send("ClaimValueDialog_Claimed");
}

void ClaimValueDialog::claimDouble() {
  engine::Ref<ClaimValueDialog> self(this);
  // The retry runs after a purchase (or enough watched ads) and claims again then.
  // Only while the value is still owed: a dialog closed meanwhile has paid the plain value.
  auto retry = [self] {
    if (ClaimValueDialog* d = self.get(); d && d->_pending) d->claimDouble();
  };
  if (!_pending) return;
  // A question of the price (a watched ad's progress or error) belongs over the dialog.
  ModalDialogs::AskedBy askedByDialog(gameObject());
  if (!doubleClaimPrice.decFromTarget(true, sinkPlacementId, retry)) return;
  _pending = false;
  marksFromDialog();
  multipliedValue.addToTarget(true, true);
  paid(multipliedValue, true);
  JSONComponent::writeAllChanged();
  send("ClaimValueDialog_ClaimedDouble");
}

void ClaimValueDialog::marksFromDialog() {
  // A dialog on screen sends the coins from its own coin; otherwise they come from the pointer.
  if (!MarkAnimator::hasInstance() || !gameObject()->activeInHierarchy()) return;
  CommodityValueDisplay* shown = receivedValueDisplay.get();
  engine::RectTransform* icon = shown ? shown->getIconUiRect() : nullptr;
  if (icon) MarkAnimator::i()->setTargetArea(UIArea().setAsRect(icon));
}

void ClaimValueDialog::hide() {
  payUnclaimed("closing it");
  gameObject()->setActive(false);
}

void ClaimValueDialog::payUnclaimed(const char* how, bool storeNow) {
  if (!_pending) return;
  engine::Log::info(engine::cat("ClaimValueDialog: ", how, " without a claim pays the plain value"));
  Commodity* paidTo = dynamic_cast<Commodity*>(value._commodity());
  claim();
  // Stored data is written once a frame; the game is ending, so no frame follows.
  if (storeNow && paidTo)
    if (PrefsBundle* bundle = paidTo->prefsId._targetBundle()) bundle->writeToLocalStorage();
}

void ClaimValueDialog::awake() { watchUnloading(); }

void ClaimValueDialog::watchUnloading() {
  if (_unloading) return;
  engine::Ref<ClaimValueDialog> self(this);
  _unloading = engine::SceneManager::sceneUnloading().addListener([self](engine::Scene* scene) {
    ClaimValueDialog* d = self.get();
    if (d && scene && d->gameObject()->scene() == scene) d->payUnclaimed("unloading its scene", true);
  });
}

void ClaimValueDialog::onDisable() { payUnclaimed("deactivating it"); }

void ClaimValueDialog::onDestroy() {
  SingletonBehaviour<ClaimValueDialog>::onDestroy();
  _unloading.reset();
  payUnclaimed("destroying it", true);
}

void ClaimValueDialog::onApplicationQuit() { payUnclaimed("quitting the game", true); }
