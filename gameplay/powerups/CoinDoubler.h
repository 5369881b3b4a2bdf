#pragma once
// A powerup effect: while on during a run, every coin its counter counts is counted twice.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "gameplay/pickups/PickupsGameplayComponent.h"

class CoinDoubler : public engine::Behaviour {
  TW_CLASS(CoinDoubler, engine::Behaviour)
public:
  // The run's coin counter.
  engine::Ref<PickupsGameplayComponent> counter;

  void onEnable() override;
  void onDisable() override;

private:
  engine::Subscription _picked;
};
