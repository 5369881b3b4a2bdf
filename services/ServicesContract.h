#pragma once
// The services' side of their contract: the network counter, device notifications and the
// commodity statistics.
#include "contracts/Services.h"

class ServicesContract : public contracts::Services {
public:
  void openNetworkConnection(bool blocking) override;
  void closeNetworkConnection(bool blocking) override;
  bool scheduleNotification(const NotificationContent& content, float delaySecs) override;
  void commodityChanged(const engine::Behaviour& commodity, float amount, bool generated) override;
};
