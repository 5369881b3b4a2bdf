#pragma once
// A set of values, at most one per commodity, granted or paid all or nothing.
// Transferred as {"values": [...]}.
#include <memory>
#include <vector>

#include "economy/CommodityValue.h"

class MultiValue {
  TW_CLASS(MultiValue, void)
public:
  virtual ~MultiValue() = default;

  // The entries, one per target.
  std::vector<std::shared_ptr<CommonValue>> values;

  // Adds the amount into the entry of the same target, else appends the value (a null is ignored).
  void Add(std::shared_ptr<CommonValue> v);
  size_t Count() const { return values.size(); }
  CommonValue* operator[](size_t i) const { return i < values.size() ? values[i].get() : nullptr; }
  auto begin() const { return values.begin(); }
  auto end() const { return values.end(); }

  // Every entry fits, tested in order up to the first refusal (so at most one dialog opens).
  bool canBeAddedToTargets(bool triggerDialogs, bool cropAmountToMax);
  // All entries or none: refused when one would overflow a limited commodity, whatever the flag.
  bool addToTargets(bool triggerDialogs, bool cropAmountToMax);
  bool canBeDecFromTargets(bool triggerDialogs);
  // Pays every entry when all can be paid; otherwise pays nothing.
  bool decFromTargets(bool triggerDialogs);

  // Adds the value into the set and returns the same set.
  friend MultiValue& operator+(MultiValue& set, std::shared_ptr<CommonValue> v);
  friend MultiValue& operator+(std::shared_ptr<CommonValue> v, MultiValue& set);
};
