#pragma once
// The services' side of their contracts: the network counter, device notifications and the
// commodity statistics.
#include "contracts/CommodityStatistics.h"
#include "contracts/DeviceNotifications.h"
#include "contracts/Network.h"

class NetworkContract : public contracts::Network {
public:
  void openNetworkConnection(bool blocking) override;
  void closeNetworkConnection(bool blocking) override;
};

class DeviceNotificationsContract : public contracts::DeviceNotifications {
public:
  bool scheduleNotification(const NotificationContent& content, float delaySecs) override;
};

class CommodityStatisticsContract : public contracts::CommodityStatistics {
public:
  void commodityChanged(const Commodity& commodity, float amount, bool generated) override;
};
