/*
 * Passes notifications from the contracts to the scene's banner and delivery singletons. The
 * returned bool tells only whether a receiver existed, not whether anything was shown.
 */
#include "ui/BannersContract.h"

#include "ui/InGameNotificator.h"
#include "ui/NotificationDelivery.h"

bool BannersContract::showBanner(std::shared_ptr<NotificationContent> content) {
  // hasInstance is asked first, so i() is called only when an instance exists.
  InGameNotificator* banners = InGameNotificator::hasInstance() ? InGameNotificator::i() : nullptr;
  if (!banners) return false;
  banners->show(std::move(content));
  return true;
}

bool DeviceNotificationsContract::scheduleNotification(const NotificationContent& content, float delaySecs) {
  NotificationDelivery* delivery = NotificationDelivery::hasInstance() ? NotificationDelivery::i() : nullptr;
  if (!delivery) return false;
  delivery->setUpExternalActivation(content, delaySecs);
  return true;
}
