/*
 * Runs one banner at a time through a cycle: show either starts the content or queues it, showNow
 * places the banner and arms its end, and notificationReady hides it and schedules the next from
 * the queue. The end comes from the slide-out tween or, without a root or tweens, from a timer. A
 * non-null currentNotification marks the cycle as busy, which is what makes show queue.
 */
#include "ui/InGameNotificator.h"

#include <algorithm>

#include "audio/SoundFXManager.h"
#include "engine/anim/Tween.h"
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

bool InGameNotificator::stopSlides() {
  bool running = isInvoking("notificationReady");
  cancelInvoke("notificationReady");
  // Both ways a banner can end are stopped here, the timer above and the tweens on the root, so an
  // old ending can't hide the banner that follows.
  if (RectTransform* root = animRoot.get()) {
    if (Tween::isTweening(root->gameObject())) running = true;
    Tween::cancelAll(root->gameObject());
  }
  return running;
}

void InGameNotificator::showNow(std::shared_ptr<NotificationContent> content) {
  gameObject()->setActive(true);
  currentNotification = std::move(content);
  _shown.push_back(currentNotification->text);
  Log::info(cat("InGameNotificator: banner \"", currentNotification->text, "\""));
  if (Text* t = notifyText.get()) t->setText(currentNotification->text);
  // With the defaults this is 2.0 + 2 * 0.3 = 2.6 seconds, equal to the tween path, where the
  // slide out starts at 2.3 and takes 0.3.
  const float total = displayDuration + 2 * animDuration;
  // A banner replaced in mid-slide keeps the rest position it took, not the mid-slide one.
  bool wasSliding = stopSlides();
  RectTransform* root = animRoot.get();
  if (root && TweenModule::current()) {
    if (!wasSliding || !_hasRest) {
      originalPosition = root->anchoredPosition();
      _hasRest = true;
    }
    Vector2 out = outScreenPosition ? outScreenPosition->anchoredPosition() : originalPosition;
    root->setAnchoredPosition(out);
    Tween::anchoredPosition(root->gameObject(), originalPosition, animDuration).setEase(easingIn);
    // The completion runs seconds later, so it goes through a checked reference in case this
    // object is gone by then.
    Ref<InGameNotificator> self(this);
    Tween::anchoredPosition(root->gameObject(), out, animDuration)
        .setEase(easingOut)
        .setDelay(displayDuration + animDuration)
        .setOnComplete([self] {
          if (InGameNotificator* n = self.get()) n->notificationReady();
        });
  } else {
    invoke("notificationReady", total);
  }
  std::string sound = currentNotification->_hasSoundFx() ? currentNotification->soundFxId : defaultSoundFxId;
  if (!sound.empty() && SoundFXManager::hasInstance()) SoundFXManager::i()->delayedPlay(sound, soundFxDelay);
}

void InGameNotificator::notificationReady() {
  cancelInvoke("notificationReady");
  gameObject()->setActive(false);
  // Back to rest, because the next showNow reads the rest position from the root when no slide was
  // running.
  if (RectTransform* root = animRoot.get(); root && _hasRest) root->setAnchoredPosition(originalPosition);
  if (!queue.empty()) {
    // currentNotification stays set during the pause, so a show call in that gap joins the queue
    // instead of overtaking it.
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
  // Compares pointers, not texts: another content with the same words stays queued.
  std::erase(queue, content);
  if (currentNotification == content) {
    stopSlides();
    notificationReady();
  }
}

void InGameNotificator::setOkToshow(bool to) {
  okToShowNow = to;
  if (to) showNextFromQueue();
}

TW_REGISTER(InGameNotificator) {
  r.field("displayDuration", &InGameNotificator::displayDuration);
  r.field("animDuration", &InGameNotificator::animDuration);
  r.field("timeBetweenNotifies", &InGameNotificator::timeBetweenNotifies);
  r.field("easingIn", &InGameNotificator::easingIn);
  r.field("easingOut", &InGameNotificator::easingOut);
  r.field("animRoot", &InGameNotificator::animRoot);
  r.field("outScreenPosition", &InGameNotificator::outScreenPosition);
  r.field("defaultSoundFxId", &InGameNotificator::defaultSoundFxId);
  r.field("soundFxDelay", &InGameNotificator::soundFxDelay);
  r.field("notifyText", &InGameNotificator::notifyText);
  r.field("okToShowNow", &InGameNotificator::okToShowNow);
  r.method("setOkToshow", &InGameNotificator::setOkToshow);
  r.method("showNextFromQueue", &InGameNotificator::showNextFromQueue);
  r.method("notificationReady", &InGameNotificator::notificationReady);
}
