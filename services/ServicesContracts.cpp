#include "services/ServicesContracts.h"

#include "services/NetworkConnections.h"
#include "services/NotificationDelivery.h"

void NetworkContract::openNetworkConnection(bool blocking) { NetworkConnections::openConnection(blocking); }

void NetworkContract::closeNetworkConnection(bool blocking) { NetworkConnections::closeConnection(blocking); }

bool DeviceNotificationsContract::scheduleNotification(const NotificationContent& content, float delaySecs) {
  NotificationDelivery* delivery = NotificationDelivery::hasInstance() ? NotificationDelivery::i() : nullptr;
  if (!delivery) return false;
  delivery->setUpExternalActivation(content, delaySecs);
  return true;
}
