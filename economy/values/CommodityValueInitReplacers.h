#pragma once
// Installs at creation, when its build variant is active, the price replacers that value
// holders get from then on.
#include "economy/values/CommodityValueReplacers.h"
#include "engine/core/Behaviour.h"
#include "framework/core/VersionMask.h"

class CommodityValueInitReplacers : public engine::Behaviour {
  TW_CLASS(CommodityValueInitReplacers, engine::Behaviour)
public:
  // The build variants in which the replacers apply.
  VersionMask setForVersion;
  // The replacers installed.
  CommodityValueReplacers replacers;

  void awake() override;
};
