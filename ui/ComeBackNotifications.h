#pragma once
// Plain come-back reminders: each shows its content the set hours after the app went to the
// background. Installed by the notification delivery in its batch, only while enabled.
#include <vector>

#include "engine/core/Behaviour.h"
#include "framework/core/NotificationContent.h"

class ComeBackNotification {
  TW_CLASS(ComeBackNotification, void)
public:
  virtual ~ComeBackNotification() = default;

  NotificationContent content;
  float hoursAfterInactivity = 0;  // hours from leaving the app to the reminder
};

class ComeBackNotifications : public engine::Behaviour {
  TW_CLASS(ComeBackNotifications, engine::Behaviour)
public:
  // Schedules every entry in order, when enabled.
  void installAll();

  std::vector<ComeBackNotification> notifies;
};
