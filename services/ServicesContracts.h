#pragma once
// The services' side of their contracts: the network counter and device notifications.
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
