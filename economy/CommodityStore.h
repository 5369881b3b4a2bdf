#pragma once
// What a commodity needs of the store that sells more of it: opening it and its purchase and
// close notifications. A store is also a place to spend: the in-game store derives from this
// and reports its cheapest price; a bare store asks none.
#include "economy/sinks/CommoditySink.h"
#include "engine/core/Event.h"

class CommodityStore : public CommoditySink {
  TW_CLASS(CommodityStore, CommoditySink)
public:
  // Shows the store.
  virtual void openStore() {
    ++timesOpened;
    openNotification.invoke();
  }
  // Hides the store; a bare store has nothing to hide.
  virtual void closeStore() {}
  // Raised when the store opens.
  engine::Event<> openNotification;
  // Raised for every completed purchase.
  engine::Event<> purchaseCompletedNotification;
  // Raised when the store closes.
  engine::Event<> closeNotification;
  // How often the store was opened (read by tests and analytics).
  int timesOpened = 0;

  // A bare store sells nothing priced.
  std::shared_ptr<CommodityValue> sinkValue(Commodity* /*limitCommodityTo*/) override { return nullptr; }
  Unit getUnit() override { return Unit(); }
};
