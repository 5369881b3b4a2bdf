/*
 * Shows and hides objects by comparing texts in an item's state with configured ones.
 * Modify::matches judges one entry, and update runs over the entries twice, first to hide and then
 * to show.
 */
#include "economy/tiles/ItemStateObjectModifier.h"

#include "economy/items/Item.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER_AS(ItemStateObjectModifier::Modify, "ItemStateObjectModifier.Modify") {
  r.field("type", &ItemStateObjectModifier::Modify::modifyType);
  r.field("targetObject", &ItemStateObjectModifier::Modify::targetObject);
  r.field("activeAsDefault", &ItemStateObjectModifier::Modify::activeAsDefault);
  r.field("key", &ItemStateObjectModifier::Modify::key);
  r.field("value", &ItemStateObjectModifier::Modify::value);
}
TW_REGISTER(ItemStateObjectModifier) { r.field("modifies", &ItemStateObjectModifier::modifies); }

bool ItemStateObjectModifier::Modify::matches(const Item* item) const {
  // No item, or an item without state, matches nothing, so update falls back to the defaults.
  const JSONParamizer* state = item ? item->_state() : nullptr;
  std::optional<std::string> held = state ? state->getString(key) : std::nullopt;
  // A missing key reads as null, which only a missing value could equal: our values are texts.
  return held && *held == value;
}

void ItemStateObjectModifier::update(const Item* item) {
  bool any = false;
  for (const Modify& m : modifies) {
    bool on = m.matches(item);
    any = any || on;
    if (!on)
      if (GameObject* g = m.targetObject.get()) g->setActive(false);
  }
  // Showing waits for a second pass because entries may share a target: in a single pass a later
  // failing entry would hide what an earlier match had shown. The defaults also need the final
  // value of any.
  for (const Modify& m : modifies) {
    if (m.modifyType != ModifyType::activateObject) continue;
    if (m.matches(item) || (!any && m.activeAsDefault))
      if (GameObject* g = m.targetObject.get()) g->setActive(true);
  }
}
