#pragma once
// How a powerup is started and announced: the countdown, the confirmation, whether one is
// taken out of the inventory, a per-powerup duration from the item's data, the analytics event.
#include <string>

#include "economy/items/Item.h"
#include "engine/core/Behaviour.h"
#include "framework/time/Timer.h"
#include "framework/time/TimespanFormatter.h"
#include "ui/MessageBoxView.h"

class PowerupActivationSettings : public engine::Behaviour {
  TW_CLASS(PowerupActivationSettings, engine::Behaviour)
public:
  // The countdown of an activation; meant to run once.
  TimerTemplate timerTemplate;
  // The confirmation ("name", "description", "time").
  MessageBoxView activatedMessage;
  TimespanFormatter timeFormatter;
  bool decreaseFromInventory = true;
  // Item data key of a per-powerup duration in seconds; empty: the template's.
  std::string setTimeFromItemDataKey;
  // Analytics event of an activation; empty: none.
  std::string analyticsId;

  void start() override;

  // Starts the powerup and confirms it; false (no message, no event) when it did not start.
  bool activatePowerup(ItemPtr item);
  // The countdown this item would run with: the template, its duration taken from the item's
  // data key when it has a usable one. The template itself never changes.
  TimerTemplate timerFor(const Item& item) const;
};
