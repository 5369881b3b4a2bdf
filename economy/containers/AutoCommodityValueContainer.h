#pragma once
// A container of a reward that sizes itself when it is offered.
#include "economy/containers/Container.h"
#include "economy/values/AutoCommodityValue.h"

class AutoCommodityValueContainer : public ContainerOf<AutoCommodityValue> {
  TW_CLASS(AutoCommodityValueContainer, Container)
public:
  AutoCommodityValueContainer() = default;
  explicit AutoCommodityValueContainer(std::shared_ptr<AutoCommodityValue> v) : ContainerOf(std::move(v)) {}
  AutoCommodityValue* _value() const { return content.get(); }
};
