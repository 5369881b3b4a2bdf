#pragma once
// The energy bar: the amount counted like any currency, the fraction on a slider, the
// recharge countdown while energy is short, and the infinite-lives countdown while those run.
// Three groups of objects switch by state: recharge (the player cannot pay for a run), infinite
// and normal (no infinite lives); a fourth, not full, shows where the recharge countdown counts.
#include <vector>

#include "economy/displays/CurrencyDisplay.h"
#include "economy/displays/TimerDisplay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

class Energy;

class EnergyDisplay : public CurrencyDisplay {
  TW_CLASS(EnergyDisplay, CurrencyDisplay)
public:
  // The energy shown.
  engine::Ref<Energy> energy;
  // Energy over its maximum; optional.
  engine::Ref<engine::Slider> amountSlider;
  // The recharge and infinite-lives countdowns; both must be set.
  engine::Ref<TimerDisplay> rechargeTimerDisplay;
  engine::Ref<TimerDisplay> infiniteTimerDisplay;
  // Active while the player cannot pay for a run / while infinite lives run / while they do not.
  std::vector<engine::Ref<engine::RectTransform>> rechargeRoots;
  std::vector<engine::Ref<engine::RectTransform>> infiniteRoots;
  std::vector<engine::Ref<engine::RectTransform>> normalRoots;
  // Active while energy is below its maximum and no infinite lives run: where the recharge
  // countdown means something (the countdown repeats also while energy is full).
  std::vector<engine::Ref<engine::RectTransform>> notFullRoots;

  void start() override;
  // The energy's refresh (the currency calls it on each change and on every display refresh).
  void updateAmount() override;
  using CurrencyDisplay::updateAmount;
  // Each frame: the groups by state.
  void update() override;

  // Whether the player can pay the current run price now (or infinite lives run).
  bool canPlay() const;
};
