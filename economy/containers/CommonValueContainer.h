/*
 * Holds its reward through the general CommonValue type and adds typed access; price, state and
 * opening are left to Container.
 */
#pragma once
// A container of any grantable value.
#include "economy/CommodityValue.h"
#include "economy/containers/Container.h"

class CommonValueContainer : public ContainerOf<CommonValue> {
  TW_CLASS(CommonValueContainer, Container)
public:
  CommonValueContainer() = default;
  explicit CommonValueContainer(std::shared_ptr<CommonValue> v) : ContainerOf(std::move(v)) {}
  CommonValue* _value() const { return content.get(); }
};
