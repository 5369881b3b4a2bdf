#pragma once
// Something that delivers a product bought with real money: a cash tile of a store, or a
// stand-alone handler listed by Storefronts.
#include <string_view>

#include "engine/services/PurchaseService.h"

class CashProductHandler {
public:
  virtual ~CashProductHandler() = default;
  // Whether the completed product is this handler's.
  virtual bool isProduct(std::string_view productId) = 0;
  // Delivers the product's contents; true when delivered.
  virtual bool completePurchase(const engine::CompletedPurchase& product) = 0;
};
