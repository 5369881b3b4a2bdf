/*
 * Forwards requests to the scene's singletons; true from showBanner means a notificator was there,
 * not that the banner is visible, since it may be queued or ignored.
 */
#include "ui/InterfaceContract.h"

#include "audio/SoundFXManager.h"
#include "ui/InGameNotificator.h"

bool InterfaceContract::showBanner(std::shared_ptr<NotificationContent> content) {
  InGameNotificator* banners = InGameNotificator::hasInstance() ? InGameNotificator::i() : nullptr;
  if (!banners) return false;
  banners->show(std::move(content));
  return true;
}

void InterfaceContract::playSound(const std::string& id) {
  if (SoundFXManager::hasInstance()) SoundFXManager::i()->play(id);
}
