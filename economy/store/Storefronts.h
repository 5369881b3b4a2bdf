#pragma once
// The scene's stores, and the one place completed real-money purchases are delivered: it
// installs the purchase service's delivery handler at creation and removes it when it goes.
// Each completed purchase is delivered once, by the first tile or handler that matches it,
// whatever number of stores lists the product; a purchase arriving again with a transaction
// already delivered is not delivered twice, and a bundle that contains itself is refused.
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/services/PurchaseService.h"
#include "framework/core/Singleton.h"

class CashProductHandler;
class Storefront;
namespace engine {
class GameObject;
}

class Storefronts : public SingletonBehaviour<Storefronts> {
  TW_CLASS(Storefronts, engine::Behaviour)
public:
  // The stores, in delivery order.
  std::vector<engine::Ref<Storefront>> stores;
  // Objects holding a stand-alone handler each.
  std::vector<engine::Ref<engine::GameObject>> individualHandlers;
  // The handler component of each of them, same order (filled at creation).
  std::vector<engine::Ref<engine::Behaviour>> handlers;

  void start() override;
  void update() override;
  void onDestroy() override;

  // Rebuilds every store whose component is enabled, in list order.
  void rebuildAll();
  // Delivers a completed purchase; true when a tile or handler delivered it (now or before,
  // for the same transaction).
  bool broadcastProductPurchase(const engine::CompletedPurchase& product);
  // Whether the delivery handler is on the purchase service.
  bool _handlerInstalled() const { return _installedOn != nullptr; }

private:
  void installDeliveryHandler();
  bool deliver(const engine::CompletedPurchase& product);
  static CashProductHandler* handlerOf(engine::Behaviour* b);

  engine::PurchaseService* _installedOn = nullptr;
  std::set<std::string> _deliveredTransactions;
  std::vector<std::string> _delivering;       // product ids inside the running delivery
  std::vector<engine::Ref<Storefront>> _toNotify;  // stores that held a delivered product
};
