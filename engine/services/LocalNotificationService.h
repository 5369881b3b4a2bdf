#pragma once
// Notifications the device shows while the app is not looked at, after a delay.
#include <functional>
#include <vector>

#include "engine/services/Notification.h"

namespace engine {

class LocalNotificationService {
public:
  virtual ~LocalNotificationService() = default;

  // Asks the player whether the app may show notifications; the answer arrives on the main thread.
  virtual void requestPermission(std::function<void(bool accepted)> answer) = 0;
  // Schedules one notification (replacing a pending one of the same id); returns its id,
  // 0 when it could not be scheduled.
  virtual int schedule(const Notification& notification) = 0;
  // Cancels every pending notification of the app.
  virtual void cancelAll() = 0;
  // The notifications waiting for their time, soonest first.
  virtual std::vector<PendingNotification> pending() const = 0;
};

}  // namespace engine
