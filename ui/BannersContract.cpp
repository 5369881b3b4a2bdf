#include "ui/BannersContract.h"

#include "ui/InGameNotificator.h"

bool BannersContract::showBanner(std::shared_ptr<NotificationContent> content) {
  InGameNotificator* banners = InGameNotificator::hasInstance() ? InGameNotificator::i() : nullptr;
  if (!banners) return false;
  banners->show(std::move(content));
  return true;
}
