/*
 * Gives a shared toggle its own stored setting per item by rewriting the key it remembers its
 * state under. The append runs at start or on request, and does nothing until the toggle, the tile
 * and the tile's item are all there.
 */
#include "economy/screens/AppendItemIDToToggleButton.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(AppendItemIDToToggleButton) {
  r.field("listing", &AppendItemIDToToggleButton::listing);
  r.field("toggleButton", &AppendItemIDToToggleButton::toggleButton);
  r.field("separator", &AppendItemIDToToggleButton::separator);
  r.field("appendOnStart", &AppendItemIDToToggleButton::appendOnStart);
  r.method("append", &AppendItemIDToToggleButton::append);
}

void AppendItemIDToToggleButton::start() {
  if (appendOnStart) append();
}

void AppendItemIDToToggleButton::append() {
  ToggleButton* toggle = toggleButton.get();
  InventoryItemListing* tile = listing.get();
  // Without an item the shared key stays as it is: every item would otherwise write one value.
  if (!toggle || !tile || !tile->item) return;
  // Captured once: with base key "fav", items "a" and then "b" give "fav_a" and then "fav_b", not
  // "fav_a_b".
  if (!_baseKnown) {
    _baseKey = toggle->rememberSelectionKey;
    _baseKnown = true;
  }
  toggle->rememberSelectionKey = _baseKey + separator + tile->item->_idOrEmpty();
  toggle->refreshState();
}
