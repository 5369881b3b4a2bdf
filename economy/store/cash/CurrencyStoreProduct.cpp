#include "economy/store/cash/CurrencyStoreProduct.h"

#include <algorithm>
#include <cmath>

#include "economy/cashier/Cashier.h"
#include "economy/store/cash/CashStorefront.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

TW_REGISTER(CurrencyStoreProduct) {
  r.field("packageAmount", &CurrencyStoreProduct::packageAmount).transfer();
  r.field("extraInfo", &CurrencyStoreProduct::extraInfo).transfer();
  r.field("percentageInfo", &CurrencyStoreProduct::percentageInfo).transfer();
  r.field("multiplication", &CurrencyStoreProduct::multiplication);
  r.field("cashDisplay", &CurrencyStoreProduct::cashDisplay);
  r.field("amountDisplay", &CurrencyStoreProduct::amountDisplay);
  r.field("percentageInfoRoot", &CurrencyStoreProduct::percentageInfoRoot);
  r.field("percentageInfoText", &CurrencyStoreProduct::percentageInfoText);
  r.field("extraInfoRoot", &CurrencyStoreProduct::extraInfoRoot);
  r.field("extraInfoText", &CurrencyStoreProduct::extraInfoText);
}
TW_TRANSFERRABLE(CurrencyStoreProduct);

CurrencyValue CurrencyStoreProduct::handout() const {
  return handoutPackageAmount ? *handoutPackageAmount : CurrencyValue(&packageAmount);
}

void CurrencyStoreProduct::start() {
  if (StaticCommodityValueDisplay* d = cashDisplay.get()) d->setTo(&cashPrice);
  CurrencyValue shown = handout();
  if (CurrencyValueDisplay* d = amountDisplay.get()) d->setTo(&shown);
  updateDescription();
  if (GameObject* root = extraInfoRoot.get()) root->setActive(!extraInfo.empty());
  if (Text* t = extraInfoText.get(); t && !extraInfo.empty()) t->setText(extraInfo);
}

void CurrencyStoreProduct::setMultiplication(int m) {
  m = std::clamp(m, 1, 4);
  multiplication = m;
  handoutPackageAmount = CurrencyValue(packageAmount._commodity(), packageAmount._amount() * float(m));
  if (CurrencyValueDisplay* d = amountDisplay.get()) d->setTo(&*handoutPackageAmount);
}

void CurrencyStoreProduct::setPercentageFrom(const CurrencyStoreProduct& base) {
  GameObject* root = percentageInfoRoot.get();
  if (!root || percentageInfo.empty() || !(base.cashPrice._amount() > 0) || !(cashPrice._amount() > 0)) return;
  double baseRate = double(base.packageAmount._amount()) / base.cashPrice._amount();
  double rate = double(handout()._amount()) / cashPrice._amount();
  _shownPercentage = 0;
  // Only a better rate is a bonus: a package dearer per coin than the base shows none.
  if (baseRate > 0 && rate > baseRate) {
    double d = (rate - baseRate) / baseRate;
    // The small allowance keeps an exact step (10 %) from rounding up to the next one.
    _shownPercentage = int(std::ceil(d * 20 - 1e-9)) * 5;
  }
  if (_shownPercentage >= 5) {
    if (Text* t = percentageInfoText.get())
      t->setText(StringTemplate::fill(percentageInfo, "percentage", std::to_string(_shownPercentage)));
    root->setActive(true);
  } else {
    _shownPercentage = 0;
    root->setActive(false);
  }
  updateDescription();
}

void CurrencyStoreProduct::updateDescription() {
  if (!descriptionTemplate) descriptionTemplate = _description();
  if (descriptionTemplate->empty()) return;
  _description(StringTemplate::fill(*descriptionTemplate, "amount_unit", handout().getAmountString(true)));
}

void CurrencyStoreProduct::purchaseStarted() { handoutPackageAmountWhenPurchaseStarted = handout(); }

bool CurrencyStoreProduct::completePurchase(const CompletedPurchase& product) {
  if (!hasCashPrice()) return false;
  CurrencyValue amount = handoutPackageAmountWhenPurchaseStarted ? *handoutPackageAmountWhenPurchaseStarted : handout();
  if (product.shownAmount) {
    // What the tile showed at the purchase, within the packages a sale can make of it: a kept
    // amount outside them was not shown by this package.
    const double base = packageAmount._amount(), shown = *product.shownAmount;
    if (base > 0 && shown >= base && shown <= base * 4)
      amount = CurrencyValue(packageAmount._commodity(), float(shown));
    else
      Log::warning(cat("CurrencyStoreProduct: ", product.productId, " kept ", shown,
                       " as shown, which no package of it is; delivered as shown now"));
  }
  // The copy belongs to the purchase started here: a later one not started from this tile
  // (an offer elsewhere, a purchase finished later) gets the package as it is then, not the
  // amount of a sale that may be over.
  handoutPackageAmountWhenPurchaseStarted.reset();
  if (!amount._commodity()) {
    Log::error(cat("CurrencyStoreProduct: ", product.productId, " names no currency; nothing delivered"));
    return false;
  }
  bool added = amount.addToTarget(true, false);
  if (Cashier* cashier = Cashier::i(); cashier && ownReceipt(amount.getAmountString(true))) {
    MessageBoxView& box = cashier->_purchasedMessage();
    box.fillTemplates("title", amount.getAmountString(true), "price", priceText());
    if (iconImage) box.setImage(iconSprite());
    box.setValueDisplay(amount);
    box.open();
  }
  tellStorePurchased(product.productId);
  return added;
}
