#pragma once
// The scene's one in-game notification banner. It shows one content at a time and keeps the
// others in a first-in, first-out queue: a banner slides `animRoot` in from the anchored
// position of `outScreenPosition` (animDuration, easingIn), rests (displayDuration), slides
// out (animDuration, easingOut) and plays its sound soundFxDelay after it began. New banners
// wait while blocked; a chain of queued banners that has started runs to its end. Contents
// are shared with their senders, so a sender can cancel the very content it showed.
// Without a banner root (or without tweens) a banner simply ends after the same total time.
#include <deque>
#include <memory>
#include <string>

#include "engine/anim/Ease.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/Singleton.h"
#include "framework/core/NotificationContent.h"

class InGameNotificator : public SingletonBehaviour<InGameNotificator> {
  TW_CLASS(InGameNotificator, engine::Behaviour)
public:
  // Shows the content now, or queues it while a banner shows or banners are blocked; a missing
  // content or one without text does nothing.
  void show(std::shared_ptr<NotificationContent> content);
  // Takes the content out of the queue; when it is on screen, ends that banner at once.
  void cancel(const std::shared_ptr<NotificationContent>& content);
  // False holds new banners back; true allows them and starts the next queued one.
  void setOkToshow(bool to);
  // Starts the first queued banner, if any (blocked or not: a started chain runs to its end).
  void showNextFromQueue();
  // The banner on screen has ended: hides it and schedules the next queued one.
  void notificationReady();

  // Banners shown so far, oldest first (the texts).
  const std::deque<std::string>& shownTexts() const { return _shown; }

  float displayDuration = 2.0f;      // seconds a banner rests in view
  float animDuration = 0.3f;         // seconds of each slide
  float timeBetweenNotifies = 0.5f;  // pause before the next queued banner
  engine::Ease easingIn = engine::Ease::OutCubic;   // easing of the slide in
  engine::Ease easingOut = engine::Ease::InCubic;   // easing of the slide out
  engine::Ref<engine::RectTransform> animRoot;      // the sliding banner root
  engine::Ref<engine::RectTransform> outScreenPosition;  // its anchored position is the out-of-view place
  std::string defaultSoundFxId;      // sound when the content names none
  float soundFxDelay = 0;            // delay of the sound after the banner starts
  engine::Vector2 originalPosition;  // rest position of animRoot (run time)
  engine::Ref<engine::Text> notifyText;  // the banner's text
  bool okToShowNow = true;           // new banners may start at once
  std::deque<std::shared_ptr<NotificationContent>> queue;  // waiting banners, first is next
  std::shared_ptr<NotificationContent> currentNotification;  // on screen, or just ended while the next waits

private:
  void showNow(std::shared_ptr<NotificationContent> content);
  // Stops the slides (or the plain timer) of the banner on screen; true when one was running.
  bool stopSlides();
  std::deque<std::string> _shown;
  bool _hasRest = false;  // originalPosition holds a rest position
};
