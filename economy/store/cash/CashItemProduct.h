#pragma once
// A catalog item sold for real money, handed into an inventory with the Cashier's box (its
// title and the real-money price).
#include <string>

#include "economy/displays/StaticCommodityValueDisplay.h"
#include "economy/items/Item.h"
#include "economy/store/cash/CashProduct.h"

class Catalog;
class Inventory;

class CashItemProduct : public CashProduct {
  TW_CLASS(CashItemProduct, CashProduct)
public:
  std::string itemId;
  engine::Ref<Inventory> targetInventory;
  engine::Ref<Catalog> sourceCatalog;
  engine::Ref<StaticCommodityValueDisplay> cashDisplay;
  // Shows getTextTemplate with the item's "${title}".
  engine::Ref<engine::Text> getText;
  std::string getTextTemplate;
  ItemPtr item;  // runtime

  void start() override;

  bool isProduct(std::string_view productId) override;
  void updateInfo();
  bool completePurchase(const engine::CompletedPurchase& product) override;
  // Looks the item up once.
  void ensureItem();

private:
  bool _lookedUp = false;
};
