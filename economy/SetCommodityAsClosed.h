#pragma once
// Closes (or opens) a commodity for payments at creation in the build variants its mask selects.
#include "economy/Commodity.h"
#include "engine/core/Behaviour.h"
#include "framework/core/VersionMask.h"

class SetCommodityAsClosed : public engine::Behaviour {
  TW_CLASS(SetCommodityAsClosed, engine::Behaviour)
public:
  // The build variants in which the commodity is set.
  VersionMask setForVersion;
  // The commodity set.
  engine::Ref<Commodity> targetCommodity;
  // The value its closed flag gets.
  bool setClosedTo = true;

  void awake() override;
};
