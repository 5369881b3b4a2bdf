#pragma once
// The interface's side of the banners' and device notifications' contracts: the in-game banners
// and the notification delivery of the scene.
#include "contracts/Banners.h"
#include "contracts/DeviceNotifications.h"

class BannersContract : public contracts::Banners {
public:
  bool showBanner(std::shared_ptr<NotificationContent> content) override;
};

class DeviceNotificationsContract : public contracts::DeviceNotifications {
public:
  bool scheduleNotification(const NotificationContent& content, float delaySecs) override;
};
