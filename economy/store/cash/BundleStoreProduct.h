#pragma once
// A real-money product made of other products: its delivery hands each contained product to
// the delivery entry, so each is delivered by its own tile or handler, and the player gets one
// receipt of the bundle naming what came.
#include <optional>
#include <string>
#include <vector>

#include "economy/displays/StaticCommodityValueDisplay.h"
#include "economy/store/cash/CashProduct.h"
#include "ui/MessageBoxView.h"

class BundleStoreProduct : public CashProduct {
  TW_CLASS(BundleStoreProduct, CashProduct)
public:
  // The contained product ids, delivered in this order.
  std::vector<std::string> productIDs;
  std::string extraInfo;
  engine::Ref<StaticCommodityValueDisplay> cashDisplay;
  engine::Ref<engine::GameObject> extraInfoRoot;
  engine::Ref<engine::Text> extraInfoText;
  // The contents box.
  MessageBoxView purchaseInfoView;
  // Leave the tile once bought.
  bool hideIfPurchased = false;
  std::optional<std::string> descriptionTemplate;  // runtime

  void start() override;

  // Opens the contents box.
  void showPurchaseInfo();
  bool completePurchase(const engine::CompletedPurchase& product) override;

private:
  void updateDescription();
  // One receipt: the bundle's title and price with what its contents handed out.
  void openReceipt(const std::vector<std::string>& lines);
};
