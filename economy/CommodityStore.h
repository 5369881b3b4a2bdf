#pragma once
// What a commodity needs of the store that sells more of it: opening it and its purchase and
// close notifications. The in-game store derives from this.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class CommodityStore : public engine::Behaviour {
  TW_CLASS(CommodityStore, engine::Behaviour)
public:
  // Shows the store.
  virtual void openStore() { ++timesOpened; }
  // Raised for every completed purchase.
  engine::Event<> purchaseCompletedNotification;
  // Raised when the store closes.
  engine::Event<> closeNotification;
  // How often the store was opened (read by tests and analytics).
  int timesOpened = 0;
};
