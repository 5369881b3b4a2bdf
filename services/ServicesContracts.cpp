#include "services/ServicesContracts.h"

#include "services/NotificationDelivery.h"

bool DeviceNotificationsContract::scheduleNotification(const NotificationContent& content, float delaySecs) {
  NotificationDelivery* delivery = NotificationDelivery::hasInstance() ? NotificationDelivery::i() : nullptr;
  if (!delivery) return false;
  delivery->setUpExternalActivation(content, delaySecs);
  return true;
}
