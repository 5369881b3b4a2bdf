#pragma once
// Asks for the notification permission where a reminder would help: while one of the listed
// gates cools down (or whenever one is open to use, with askIOnlyIfTimerRunning clear).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class TimedAccess;

class AskNotificationPermission : public engine::Behaviour {
  TW_CLASS(AskNotificationPermission, engine::Behaviour)
public:
  void onEnable() override;
  // Asks through the notification delivery when a listed gate is not locked and cools down
  // (or when askIOnlyIfTimerRunning is clear); an empty list asks nothing.
  void askNow();

  std::vector<engine::Ref<TimedAccess>> whenAnyOfTheseIsActive;
  bool askOnEnable = true;
  bool askIOnlyIfTimerRunning = true;
};
