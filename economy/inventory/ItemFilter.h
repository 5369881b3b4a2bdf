#pragma once
// Filters of items for inventory screens. Each is a plain transferable object.
#include <memory>
#include <string>
#include <vector>

#include "economy/items/Item.h"

class ItemFilter {
  TW_CLASS(ItemFilter, void)
public:
  virtual ~ItemFilter() = default;
  virtual bool passItem(const Item* item) const = 0;
};

// Empty `equals`: every item; otherwise (id equals) XOR inverse.
class IdEqualsItemFilter : public ItemFilter {
  TW_CLASS(IdEqualsItemFilter, ItemFilter)
public:
  // The id to match.
  std::string equals;
  // Pass what does not match instead.
  bool inverse = false;
  bool passItem(const Item* item) const override;
};

// Empty `startsWith`: every item; otherwise (id starts with it) XOR inverse.
class IdPrefixItemFilter : public ItemFilter {
  TW_CLASS(IdPrefixItemFilter, ItemFilter)
public:
  // The prefix to match.
  std::string startsWith;
  // Pass what does not match instead.
  bool inverse = false;
  bool passItem(const Item* item) const override;
};

// Empty `equals`: every item; a prototype never; otherwise (unique id equals) XOR inverse.
class UniqueIdEqualsItemFilter : public ItemFilter {
  TW_CLASS(UniqueIdEqualsItemFilter, ItemFilter)
public:
  // The unique id to match.
  std::string equals;
  // Pass what does not match instead.
  bool inverse = false;
  bool passItem(const Item* item) const override;
};

// No item or a prototype in `equals`: every item; a prototype never; otherwise (unique ids
// equal) XOR inverse.
class EqualsItemFilter : public ItemFilter {
  TW_CLASS(EqualsItemFilter, ItemFilter)
public:
  EqualsItemFilter() = default;
  EqualsItemFilter(ItemPtr item, bool inverse) : equals(std::move(item)), inverse(inverse) {}
  // The instance to match.
  ItemPtr equals;
  // Pass what does not match instead.
  bool inverse = false;
  bool passItem(const Item* item) const override;
};

// Passes when every filter passes (an empty list passes all).
class ItemFilters : public ItemFilter {
  TW_CLASS(ItemFilters, ItemFilter)
public:
  // The filters, all of which must pass.
  std::vector<std::shared_ptr<ItemFilter>> filters;
  void add(std::shared_ptr<ItemFilter> filter);
  void clearAll() { filters.clear(); }
  bool passItem(const Item* item) const override;
};

// The id filters of an inventory screen; passes when both pass.
class DefaultItemFilters : public ItemFilter {
  TW_CLASS(DefaultItemFilters, ItemFilter)
public:
  // Matches one id.
  IdEqualsItemFilter idEqualsFilter;
  // Matches an id prefix.
  IdPrefixItemFilter idPrefixFilter;
  bool passItem(const Item* item) const override;
};
