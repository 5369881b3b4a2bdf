#pragma once
// A stand-in of the purchase service, as the game sees it: a product list, the purchases
// started, and the delivery handler the game installed, through which a test completes a
// purchase as the platform would.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/PurchaseService.h"

class FakePurchases : public engine::PurchaseService {
public:
  std::vector<engine::PurchaseProduct> list;
  std::vector<std::string> started;
  DeliveryHandler handler;
  int handlerChanges = 0;
  std::set<std::string, std::less<>> owned;  // what owns answers true for

  const std::vector<engine::PurchaseProduct>& products() const override { return list; }
  const engine::PurchaseProduct* product(std::string_view id) const override {
    for (const auto& p : list)
      if (p.id == id) return &p;
    return nullptr;
  }
  void purchase(std::string_view productId, ResultCallback done) override {
    started.emplace_back(productId);
    if (done) done(productId, engine::PurchaseResult::Success);
  }
  void setDeliveryHandler(DeliveryHandler h) override {
    handler = std::move(h);
    ++handlerChanges;
  }
  void restorePurchases() override {}
  bool owns(std::string_view id) const override { return owned.count(id) > 0; }
  // Completes a purchase as the platform would: through the installed handler.
  bool complete(const std::string& id, const std::string& transaction) {
    return handler && handler({id, transaction});
  }
};
