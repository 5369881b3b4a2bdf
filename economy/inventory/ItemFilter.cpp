/*
 * Tests items against id, prefix and instance conditions and joins several tests with a logical
 * AND. A leaf filter whose reference value is unset passes everything, whatever its inverse flag
 * says, so the combined filters can carry unused ones at no cost. The registrations expose the
 * settings by field name for JSON transfer.
 */
#include "economy/inventory/ItemFilter.h"

#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONTransferrable.h"

TW_REGISTER(ItemFilter) {}
TW_TRANSFERRABLE(ItemFilter);

TW_REGISTER(IdEqualsItemFilter) {
  r.field("equals", &IdEqualsItemFilter::equals).transfer();
  r.field("inverse", &IdEqualsItemFilter::inverse).transfer();
}
TW_REGISTER(IdPrefixItemFilter) {
  r.field("startsWith", &IdPrefixItemFilter::startsWith).transfer();
  r.field("inverse", &IdPrefixItemFilter::inverse).transfer();
}
TW_REGISTER(UniqueIdEqualsItemFilter) {
  r.field("equals", &UniqueIdEqualsItemFilter::equals).transfer();
  r.field("inverse", &UniqueIdEqualsItemFilter::inverse).transfer();
}
// The instance in equals is not registered, so a transfer carries only the flag and code has to
// supply the item.
TW_REGISTER(EqualsItemFilter) { r.field("inverse", &EqualsItemFilter::inverse).transfer(); }
TW_REGISTER(ItemFilters) { r.field("filters", &ItemFilters::filters).transfer(); }
TW_REGISTER(DefaultItemFilters) {
  r.field("idEqualsFilter", &DefaultItemFilters::idEqualsFilter).transfer();
  r.field("idPrefixFilter", &DefaultItemFilters::idPrefixFilter).transfer();
}

bool IdEqualsItemFilter::passItem(const Item* item) const {
  if (equals.empty()) return true;
  // A null item or one without an id never matches, so it passes only when inverse is set.
  bool match = item && item->_id() == equals;
  return match != inverse;
}

bool IdPrefixItemFilter::passItem(const Item* item) const {
  if (startsWith.empty()) return true;
  bool match = item && item->_idOrEmpty().starts_with(startsWith);
  return match != inverse;
}

bool UniqueIdEqualsItemFilter::passItem(const Item* item) const {
  if (equals.empty()) return true;
  // Rejected before inverse is applied, so inverse cannot let a prototype through; this also
  // ensures that the optional dereferenced below holds a value.
  if (!item || item->_isPrototype()) return false;
  bool match = *item->_uniqueId() == equals;
  return match != inverse;
}

bool EqualsItemFilter::passItem(const Item* item) const {
  if (!equals || equals->_isPrototype()) return true;
  if (!item || item->_isPrototype()) return false;
  bool match = item->_uniqueId() == equals->_uniqueId();
  return match != inverse;
}

void ItemFilters::add(std::shared_ptr<ItemFilter> filter) {
  // Null is dropped here, but the list itself is public, so passItem checks for null again.
  if (filter) filters.push_back(std::move(filter));
}

bool ItemFilters::passItem(const Item* item) const {
  for (const auto& f : filters)
    if (f && !f->passItem(item)) return false;
  return true;
}

bool DefaultItemFilters::passItem(const Item* item) const {
  return idEqualsFilter.passItem(item) && idPrefixFilter.passItem(item);
}
