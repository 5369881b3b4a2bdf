#pragma once
// The hourly special window as the run end sees it: a window that, once opened, is closed at
// the end of the first run after its minimum active time. Its access gate (the timed access
// cooldown) is not built yet, so opening it is not gated and closing it starts no cooldown.
#include <memory>

#include "framework/core/Singleton.h"
#include "framework/core/NotificationContent.h"

class HourlyCoinsManagerSpecialFeature : public SingletonBehaviour<HourlyCoinsManagerSpecialFeature> {
  TW_CLASS(HourlyCoinsManagerSpecialFeature, engine::Behaviour)
public:
  float minimumActiveTime = 15;  // seconds the window stays open at least; below 0: no minimum
  float maximumActiveTime = 30;  // seconds after which the window counts as over
  bool disabled = false;         // the feature is off
  std::shared_ptr<NotificationContent> featureStartedGameNotification;  // banner at the window's start
  double startTime = 0;          // run state: real seconds since start-up when the window opened
  bool started = false;          // run state: the window is open

  // Opens the window (when not disabled) or answers that it is open.
  bool shouldStartSpecialFeature();
  // True when disabled or not started, else whether the maximum time has passed.
  bool hasReachedMaxTime() const;
  // Closes the window when it is open and its minimum time has passed (or is below 0).
  void endSpecialFeatureIfNeeded();
};
