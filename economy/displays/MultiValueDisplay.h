#pragma once
// One row per value of a multi value: currency prices and commodity values, each from its template.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class MultiValue;

class MultiValueDisplay : public engine::Behaviour {
  TW_CLASS(MultiValueDisplay, engine::Behaviour)
public:
  // Parent of the rows.
  engine::Ref<engine::GameObject> valuesGrid;
  // Row templates holding a CurrencyValueDisplay / CommodityValueDisplay.
  engine::Ref<engine::GameObject> currencyValueDisplayProto;
  engine::Ref<engine::GameObject> commodityValueDisplayProto;

  void setTo(const MultiValue& values);
};
