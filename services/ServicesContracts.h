#pragma once
// The services' side of their contracts: device notifications (the network counter's side is
// the interface's, beside its waiting dialog).
#include "contracts/DeviceNotifications.h"

class DeviceNotificationsContract : public contracts::DeviceNotifications {
public:
  bool scheduleNotification(const NotificationContent& content, float delaySecs) override;
};
