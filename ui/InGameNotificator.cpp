#include "ui/InGameNotificator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

using namespace engine;

void InGameNotificator::show(std::shared_ptr<NotificationContent> content) {
  if (!content || content->text.empty()) return;
  if (!currentNotification && okToShowNow) showNow(std::move(content));
  else queue.push_back(std::move(content));
}

void InGameNotificator::showNow(std::shared_ptr<NotificationContent> content) {
  currentNotification = std::move(content);
  _shown.push_back(currentNotification->text);
  Log::info(cat("InGameNotificator: Showing ", currentNotification->text));
  cancelInvoke("notificationReady");
  invoke("notificationReady", displayDuration + 2 * animDuration);
}

void InGameNotificator::notificationReady() {
  cancelInvoke("notificationReady");
  if (!queue.empty()) {
    invoke("showNextFromQueue", timeBetweenNotifies);
  } else {
    currentNotification.reset();
  }
}

void InGameNotificator::showNextFromQueue() {
  if (queue.empty()) return;
  auto next = queue.front();
  queue.pop_front();
  showNow(std::move(next));
}

void InGameNotificator::cancel(const std::shared_ptr<NotificationContent>& content) {
  if (!content) return;
  std::erase(queue, content);
  if (currentNotification == content) notificationReady();
}

void InGameNotificator::setOkToshow(bool to) {
  okToShowNow = to;
  if (to) showNextFromQueue();
}

TW_REGISTER(InGameNotificator) {
  r.field("displayDuration", &InGameNotificator::displayDuration);
  r.field("animDuration", &InGameNotificator::animDuration);
  r.field("timeBetweenNotifies", &InGameNotificator::timeBetweenNotifies);
  r.field("defaultSoundFxId", &InGameNotificator::defaultSoundFxId);
  r.field("soundFxDelay", &InGameNotificator::soundFxDelay);
  r.field("okToShowNow", &InGameNotificator::okToShowNow);
  r.method("setOkToshow", &InGameNotificator::setOkToshow);
  r.method("showNextFromQueue", &InGameNotificator::showNextFromQueue);
  r.method("notificationReady", &InGameNotificator::notificationReady);
}
