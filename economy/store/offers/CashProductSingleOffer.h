#pragma once
// A real-money product offered on its own, outside the stores (the ad-removal offer): a
// stand-alone delivery handler listed by Storefronts. Its delivery sets a stored mark (true
// once delivered; a feature switch that other offers and tiles read too), opens its own
// message and tells its listeners.
#include "economy/StaticCommodityValue.h"
#include "economy/displays/StaticCommodityValueDisplay.h"
#include "economy/store/CashProductHandler.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/data/PrefsId.h"
#include "ui/MessageBoxView.h"

class CashProductSingleOffer : public engine::Behaviour, public CashProductHandler {
  TW_CLASS(CashProductSingleOffer, engine::Behaviour)
public:
  // The real-money price and its product id.
  StaticCommodityValue cashPrice;
  // Shows the price when the offer is enabled; optional.
  engine::Ref<StaticCommodityValueDisplay> cashPriceDisplay;
  // Opened after the delivery.
  MessageBoxView purchaseCompleteMessage;
  // Stored bool, true once delivered.
  PrefsId markPurchasePrefsId;
  // Raised after the delivery.
  engine::Event<> onPurchaseComplete;

  void onEnable() override;

  // Delivered (or owned another way: the mark is shared).
  bool isPurchased() const;
  // Bound to the buy button: hands the product to the purchase service, unless it is owned.
  void buy();
  // Enabled, priced above 0 and under this product id.
  bool isProduct(std::string_view productId) override;
  bool completePurchase(const engine::CompletedPurchase& product) override;

  bool hasCashPrice() const { return cashPrice._amount() > 0; }
};
