#pragma once
// The scene's one in-game notification banner. What it does now: it shows one content at a time
// (logging "InGameNotificator: Showing " and the text, as the banner view is not built yet),
// keeps the others in a first-in, first-out queue, holds new banners back while blocked, and
// ends each banner after its slide-in, rest and slide-out times (animDuration, displayDuration,
// animDuration) so the queue moves on. Contents are shared with their senders, so a sender can
// cancel the very content it showed.
#include <deque>
#include <memory>
#include <string>

#include "framework/core/Singleton.h"
#include "services/NotificationContent.h"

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
  // The banner on screen has ended.
  void notificationReady();

  // Banners shown so far, oldest first (the texts).
  const std::deque<std::string>& shownTexts() const { return _shown; }

  float displayDuration = 2.0f;      // seconds a banner rests in view
  float animDuration = 0.3f;         // seconds of each slide
  float timeBetweenNotifies = 0.5f;  // pause before the next queued banner
  std::string defaultSoundFxId;      // sound when the content names none
  float soundFxDelay = 0;            // delay of the sound after the banner starts
  bool okToShowNow = true;           // new banners may start at once
  std::deque<std::shared_ptr<NotificationContent>> queue;  // waiting banners, first is next
  std::shared_ptr<NotificationContent> currentNotification;  // on screen, or just ended while the next waits

private:
  void showNow(std::shared_ptr<NotificationContent> content);
  std::deque<std::string> _shown;
};
