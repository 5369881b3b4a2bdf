/*
 * Holds a shared CommodityValue and adds typed access to it; price and state come from Container,
 * and opening does not grant the amount.
 */
#pragma once
// A container of an amount of one commodity.
#include "economy/CommodityValue.h"
#include "economy/containers/Container.h"

class CommodityValueContainer : public ContainerOf<CommodityValue> {
  TW_CLASS(CommodityValueContainer, Container)
public:
  CommodityValueContainer() = default;
  explicit CommodityValueContainer(std::shared_ptr<CommodityValue> v) : ContainerOf(std::move(v)) {}
  CommodityValue* _value() const { return content.get(); }
};
