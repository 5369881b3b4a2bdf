#pragma once
// A feature sold once (a stored on/off setting such as removing the ads), for real money or
// for an in-game currency.
#include "economy/CommodityValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "economy/displays/StaticCommodityValueDisplay.h"
#include "economy/store/cash/CashProduct.h"
#include "framework/data/PrefsId.h"

class BooleanStoreProduct : public CashProduct {
  TW_CLASS(BooleanStoreProduct, CashProduct)
public:
  // The in-game price, when the feature can be bought so.
  CurrencyValue currencyPrice;
  engine::Ref<engine::GameObject> buyButton, ownerInfo;
  // The stored feature switch.
  PrefsId targetSetting;
  engine::Ref<StaticCommodityValueDisplay> cashDisplay;
  engine::Ref<CurrencyValueDisplay> currencyDisplay;

  void start() override;

  bool isOwned() const { return targetSetting.getBool(false); }
  void updateInfo();
  // Bound to the buy button: pays the in-game price when there is one, else starts the
  // real-money purchase. An owned feature is not bought again.
  void purchase();
  bool completePurchase(const engine::CompletedPurchase& product) override;

private:
  void deliver();
};
