#pragma once
// Notifications of the device, shown while the game is not running.
class NotificationContent;

namespace contracts {

class DeviceNotifications {
public:
  virtual ~DeviceNotifications() = default;
  // Schedules a device notification with the content after the delay in seconds. False when no
  // notification delivery is in the scene.
  virtual bool scheduleNotification(const NotificationContent& content, float delaySecs) = 0;
};

}  // namespace contracts
