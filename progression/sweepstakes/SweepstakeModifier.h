#pragma once
// A build-variant adjustment a sweepstake holds: its condition is evaluated when the sweepstake
// is created. The replacement prize lists are kept as scene data; nothing applies them yet.
#include <memory>
#include <vector>

#include "economy/containers/AutoCommodityValueContainer.h"
#include "economy/containers/ItemContainer.h"
#include "engine/core/Behaviour.h"
#include "framework/core/VersionMask.h"

class Sweepstake;

class SweepstakeModifier : public engine::Behaviour {
  TW_CLASS(SweepstakeModifier, engine::Behaviour)
public:
  VersionMask versionCondition;
  bool overwriteWinItems = false;
  std::vector<std::shared_ptr<ItemContainer>> winItems;
  bool overwriteWinValues = false;
  std::vector<std::shared_ptr<AutoCommodityValueContainer>> winValues;

  // Evaluates the condition; the sweepstake is left as it is. Whether the condition holds.
  bool modify(Sweepstake& sweepstake);
};
