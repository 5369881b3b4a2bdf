#include "progression/claim/ClaimValueDialog.h"

#include "engine/reflect/Registry.h"
#include "contracts/Gameplay.h"
#include "contracts/Installed.h"
#include "services/Analytics.h"
#include "ui/ModalDialogs.h"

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
    if (contracts::Gameplay* gameplay = contracts::get<contracts::Gameplay>(); gameplay && gameplay->runFailed()) return false;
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
  // Behind another dialog the offer waits for its turn.
  if (ModalDialogs::mustWait(gameObject())) {
    engine::Ref<ClaimValueDialog> self(this);
    ModalDialogs::waitForTurn(gameObject(), [self, waiting = CommodityValue(&offered), title] {
      if (ClaimValueDialog* d = self.get()) d->show(waiting, title);
    });
    return;
  }
  value = CommodityValue(&offered);
  const bool triple = tripleMaxLimit != -1 && offered.getAmount() <= tripleMaxLimit;
  setActive(tripleButton, triple);
  setActive(doubleButton, !triple);
  multipliedValue = CommodityValue(offered._commodity(), offered.getAmount() * (triple ? 3.0f : 2.0f));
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
  value.addToTarget(true, true);
  paid(value, false);
  send("ClaimValueDialog_Claimed");
}

void ClaimValueDialog::claimDouble() {
  engine::Ref<ClaimValueDialog> self(this);
  // The retry runs after a purchase (or enough watched ads) and claims again then.
  auto retry = [self] {
    if (ClaimValueDialog* d = self.get()) d->claimDouble();
  };
  if (!doubleClaimPrice.decFromTarget(true, sinkPlacementId, retry)) return;
  multipliedValue.addToTarget(true, true);
  paid(multipliedValue, true);
  send("ClaimValueDialog_ClaimedDouble");
}

void ClaimValueDialog::hide() { gameObject()->setActive(false); }
