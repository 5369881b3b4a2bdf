#pragma once
// The hourly bonus window: opened while its gate grants access and closed at the end of the
// first run after its minimum active time; closing it starts the gate's cooldown.
#include <memory>

#include "engine/core/Ref.h"
#include "framework/core/NotificationContent.h"
#include "framework/core/Singleton.h"

class TimedAccess;

class HourlyCoinsManagerSpecialFeature : public SingletonBehaviour<HourlyCoinsManagerSpecialFeature> {
  TW_CLASS(HourlyCoinsManagerSpecialFeature, engine::Behaviour)
public:
  engine::Ref<TimedAccess> access;
  float minimumActiveTime = 15;  // seconds the window stays open at least; below 0: no minimum
  float maximumActiveTime = 30;  // seconds after which the window counts as over
  bool disabled = false;
  std::shared_ptr<NotificationContent> featureStartedGameNotification;  // banner at the window's start
  double startTime = 0;          // run state: real seconds since start-up when the window opened
  bool started = false;          // run state: the window is open

  void start() override;

  // Opens the window when the gate grants access (or answers that it is open).
  bool shouldStartSpecialFeature();
  // True when disabled or not started, else whether the maximum time has passed.
  bool hasReachedMaxTime() const;
  // Closes an open window whose minimum time has passed (or is below 0): the gate cools down.
  void endSpecialFeatureIfNeeded();
};
