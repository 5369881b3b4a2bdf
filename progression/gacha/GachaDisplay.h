#pragma once
// A sweepstake shown as a capsule machine: its animation is a trigger on the machine's
// animator, and the machine (GachaMachineAnimation) shows the spin. DailyGachaDisplay adds a
// daily spin behind a timed access gate, whose cooldown starts again after each spin that
// leaves prizes to win.
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "progression/sweepstakes/Sweepstake.h"

class TimedAccess;

class GachaDisplay : public Sweepstake {
  TW_CLASS(GachaDisplay, Sweepstake)
public:
  // The machine's animator; optional.
  engine::Ref<engine::Animator> animator;
  std::string runTriggerName = "run";

  void runSweepstake() override;

  // The prize of the gacha whose start is being announced (the started event runs right
  // after runSweepstake): calls by name carry no container, so the machine reads it here.
  // Null when no gacha started or its spin has ended.
  static std::shared_ptr<CommonContainer> _startedContainer();
};

class DailyGachaDisplay : public GachaDisplay {
  TW_CLASS(DailyGachaDisplay, GachaDisplay)
public:
  engine::Ref<TimedAccess> access;
  // The daily spin is always available.
  bool debugMode = false;

  // The gate grants access and no spin runs (always in debug mode).
  bool isDailySpinTime();
  // The sweepstake's price only while the daily spin is available.
  std::shared_ptr<CommodityValue> sinkValue(Commodity* limitCommodityTo) override;
  void sweepstakeEnded() override;

private:
  bool _warnedNoGate = false;
};
