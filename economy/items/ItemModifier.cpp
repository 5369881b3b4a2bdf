/*
 * Changes the state of a held item according to a list of key edits read from the modifier's
 * record. setDataTo ends in dataRead, which fills the list; the target is then looked up afresh in
 * the inventory on each call, so nothing has to be updated when items come and go. Applying skips
 * edits already in effect, and the same test tells canBeApplied whether anything is left to do.
 */
#include "economy/items/ItemModifier.h"

#include "economy/inventory/Inventory.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/EnumNames.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(ItemModifier) {
  r.field("modifierTargetInventory", &ItemModifier::modifierTargetInventory).transfer();
  r.field("modifierTargetItemId", &ItemModifier::modifierTargetItemId).transfer();
}

// --- Modification ---

JSONNode engine::FieldCodec<ItemModifier::Modification>::write(const ItemModifier::Modification& v) {
  JSONNode j = JSONNode::object();
  // Written as a number, which fromJSON accepts as well as the name, so a written modification can
  // be read back.
  j.set("type", JSONNode(int64_t(v.type)));
  j.set("key", JSONNode(v.key));
  j.set("value", JSONNode(v.value));
  return j;
}

bool engine::FieldCodec<ItemModifier::Modification>::read(const JSONNode& j, ItemModifier::Modification& v, LoadContext*,
                                                         std::string& err) {
  // Parsed into a separate value, so the caller's modification stays untouched when the JSON is
  // refused.
  std::optional<ItemModifier::Modification> m = ItemModifier::Modification::fromJSON(j);
  if (!m) {
    err = cat("an item modification {\"type\": ", enumNamesText(enumNames<ItemModifier::ModificationType>()),
              " or 0/1, \"key\", \"value\"}, not ", j.toJSON());
    return false;
  }
  v = std::move(*m);
  return true;
}

std::optional<ItemModifier::Modification> ItemModifier::Modification::fromJSON(const JSONNode& json) {
  if (!json.isObject()) return std::nullopt;
  Modification m;
  JSONNode t = json.get("type");
  // With no "type" the modification stays an ADD; 1 gives REMOVE, while 2 or an unknown name makes
  // the whole element unreadable. Nothing is logged here, so callers report the failure.
  if (t.isNumber()) {
    int64_t n = t.intValue();
    if (n != 0 && n != 1) return std::nullopt;
    m.type = ModificationType(n);
  } else if (t.isString()) {
    std::optional<int64_t> n = enumValueOf(enumNames<ModificationType>(), t.stringValue());
    if (!n) return std::nullopt;
    m.type = ModificationType(*n);
  } else if (t) {
    return std::nullopt;
  }
  // Values written as numbers or Booleans count by their text.
  auto text = [&json](const char* key) {
    JSONNode v = json.get(key);
    if (!v || v.isNull()) return std::string();
    return v.isString() ? v.stringValue() : v.toJSON();
  };
  m.key = text("key");
  m.value = text("value");
  return m;
}

bool ItemModifier::Modification::isAppliedTo(const Item* item) const {
  const JSONParamizer* s = item ? item->_state() : nullptr;
  // An item without state has no key to remove, so REMOVE counts as done and ItemModifier::applyTo
  // never reaches the error for missing state.
  if (type == ModificationType::REMOVE) return !s || !s->hasKey(key);
  if (!s || !s->hasKey(key)) return false;
  if (value.empty()) return true;
  // For an ADD of "hat" with value "red" on a state where "hat" is "blue", this is false while
  // isKeyAppliedTo is true, which separates owning a key from having its exact value.
  return s->getString(key) == value;
}

bool ItemModifier::Modification::isKeyAppliedTo(const Item* item) const {
  const JSONParamizer* s = item ? item->_state() : nullptr;
  if (type == ModificationType::REMOVE) return !s || !s->hasKey(key);
  return s && s->hasKey(key);
}

void ItemModifier::Modification::applyTo(Item* item) const {
  JSONParamizer* s = item ? item->_state() : nullptr;
  if (!s) {
    Log::error("ItemModifier: Item modifier tries to change item without state!!");
    return;
  }
  if (type == ModificationType::REMOVE) s->removeValue(key);
  else s->setString(key, value);
  // Raised after the edit so that listeners see the new state; it also leads to the item's
  // itemChangedNotification.
  s->registerValueChanged();
}

// --- ItemModifier ---

ItemPtr ItemModifier::createPrototype(JSONNode record) { return makePrototypeOf<ItemModifier>(std::move(record)); }

ItemPtr ItemModifier::createUnique(JSONNode rootRecord) const {
  // The override keeps the class: the inherited version would build a plain Item without
  // modifications. The record handed on is this item's own, not a copy.
  return makeInstanceOf<ItemModifier>(std::move(rootRecord), data.json);
}

void ItemModifier::dataRead() {
  // setDataTo may run again on the same item, and without clearing the old edits would remain
  // beside the new ones.
  modifications.clear();
  JSONNode list = data.json.get("modifications");
  if (!list.isArray()) return;
  for (const JSONNode& m : list.elements()) {
    // One unreadable element is skipped with a warning and the rest still load. The id is already
    // set when dataRead runs, so the message can name the item.
    if (auto mod = Modification::fromJSON(m)) modifications.push_back(std::move(*mod));
    else Log::warning(cat("ItemModifier: ", _idOrEmpty(), ": unreadable modification ", m.toJSON()));
  }
}

ItemPtr ItemModifier::getTargetItem() const {
  Inventory* inv = modifierTargetInventory.get();
  if (!inv || modifierTargetItemId.empty()) return nullptr;
  return inv->getItemWithId(modifierTargetItemId);
}

ItemPtr ItemModifier::getTargetItemFromCatalog() const {
  Inventory* inv = modifierTargetInventory.get();
  Catalog* catalog = inv ? inv->_referenceCatalog() : nullptr;
  if (!catalog || modifierTargetItemId.empty()) return nullptr;
  return catalog->getItemWithId(modifierTargetItemId);
}

void ItemModifier::applyTo(Item* item) {
  if (!item) return;
  bool applied = false;
  for (const Modification& m : modifications) {
    // Checked right before each edit, so a later modification sees the effect of the earlier ones
    // on the same key.
    if (m.isAppliedTo(item)) continue;
    m.applyTo(item);
    applied = true;
  }
  // The inventory is marked once after the loop rather than per edit. It is the configured target
  // inventory, even when the caller passes an item from elsewhere.
  if (Inventory* inv = modifierTargetInventory.get(); applied && inv) inv->setAsChanged();
}

void ItemModifier::applyToTargetItem() {
  if (ItemPtr target = getTargetItem()) applyTo(target.get());
}

bool ItemModifier::isAppliedTo(const Item* item) const {
  if (!item) return false;
  // An empty list counts as applied for any item, so a modifier without modifications can never be
  // applied according to canBeApplied.
  for (const Modification& m : modifications)
    if (!m.isAppliedTo(item)) return false;
  return true;
}

// The temporary pointer keeps the target alive until the call ends, and a missing target gives
// false.
bool ItemModifier::isAppliedToTargetItem() const { return isAppliedTo(getTargetItem().get()); }

bool ItemModifier::isKeysAppliedTo(const Item* item) const {
  if (!item) return false;
  for (const Modification& m : modifications)
    if (!m.isKeyAppliedTo(item)) return false;
  return true;
}

bool ItemModifier::isKeysAppliedToTargetItem() const { return isKeysAppliedTo(getTargetItem().get()); }

bool ItemModifier::canBeApplied() const {
  if (!modifierTargetInventory.get()) return false;
  ItemPtr target = getTargetItem();
  // False both for a missing target and for one already fully modified, so callers that must tell
  // these apart need hasTargetItem.
  return target && !isAppliedTo(target.get());
}
