#pragma once
// A container of a set of values, granted all or nothing.
#include "economy/MultiValue.h"
#include "economy/containers/Container.h"

class MultiValueContainer : public ContainerOf<MultiValue> {
  TW_CLASS(MultiValueContainer, Container)
public:
  MultiValueContainer() = default;
  explicit MultiValueContainer(std::shared_ptr<MultiValue> v) : ContainerOf(std::move(v)) {}
  MultiValue* _value() const { return content.get(); }
};
