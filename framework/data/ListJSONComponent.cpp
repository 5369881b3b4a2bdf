/*
 * Keeps jsonItems as a handle on the array inside the document, so a change made through it is a
 * change to the document. Reading and clearing both run the base step first and then fetch the
 * handle again through getItemArrayJSONObject. After a read the default fields are merged into the
 * items in place, so they become part of the document too.
 */
#include "framework/data/ListJSONComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(ListJSONComponent) { r.field("itemRootName", &ListJSONComponent::itemRootName); }

namespace {

void mergeInto(JSONNode item, const JSONNode& defaults);

// An item's own objects and arrays survive a default of another kind here, while in mergeInto a
// default that is not null replaces them. With defaults [1, 2, 3] and items [9], 9 becomes 1, then
// 2 and 3 are appended, giving [1, 2, 3].
void mergeArray(JSONNode items, const JSONNode& defaults) {
  for (size_t i = 0; i < defaults.size(); ++i) {
    JSONNode d = defaults.at(i);
    if (i >= items.size()) {
      items.add(d.deepCopy());
      continue;
    }
    JSONNode e = items.at(i);
    if (e.isObject() || e.isArray()) {
      if (e.isObject() && d.isObject()) mergeInto(e, d);
      else if (e.isArray() && d.isArray()) mergeArray(e, d);
    } else if (!d.isNull()) {
      items.setAt(i, d.deepCopy());
    }
  }
}

void mergeInto(JSONNode item, const JSONNode& defaults) {
  for (const auto& [key, d] : defaults.members()) {
    JSONNode v = item.get(key);
    // The deep copy gives each item its own value, so a later edit of one item does not reach the
    // defaults or the other items. A missing key is added even when its default is null.
    if (!v) item.set(key, d.deepCopy());
    else if (v.isObject() && d.isObject()) mergeInto(v, d);
    else if (v.isArray() && d.isArray()) mergeArray(v, d);
    else if (!d.isNull()) item.set(key, d.deepCopy());
  }
}

}  // namespace

JSONNode ListJSONComponent::getItemArrayJSONObject(bool createIfNotFound) {
  if (itemRootName.empty() || !json.isObject()) return {};
  JSONNode v = json.get(itemRootName);
  if (!v) {
    if (!createIfNotFound) {
      Log::error(cat("ListJSONComponent: Itemlist Root not found: ", itemRootName));
      return {};
    }
    return json.set(itemRootName, JSONNode::array());
  }
  if (!v.isArray()) {
    Log::error(cat("ListJSONComponent: ", name(), ": \"", itemRootName, "\" holds ", jsonKindName(v.kind()), ", not an array"));
    return {};
  }
  return v;
}

void ListJSONComponent::mergeDefaultFieldsIfNeeded() {
  JSONNode defaults = json.isObject() ? json.get(ITEM_DEFAULT_FIELDS_FIELDKEY) : JSONNode();
  if (!defaults || defaults.isNull() || !jsonItems.isArray()) return;
  if (!defaults.isObject()) {
    Log::error(cat("ListJSONComponent: ", name(), ": \"", ITEM_DEFAULT_FIELDS_FIELDKEY, "\" is not an object"));
    return;
  }
  for (const JSONNode& item : jsonItems.elements())
    if (item.isObject()) mergeInto(item, defaults);
}

void ListJSONComponent::readFromLocalStorage() {
  JSONComponent::readFromLocalStorage();
  // Must come before the merge, which works on jsonItems.
  jsonItems = getItemArrayJSONObject(!requireFile);
  mergeDefaultFieldsIfNeeded();
}

void ListJSONComponent::clear(bool immediately) {
  // The item array goes in before any write, so even an immediate write stores it.
  JSONComponent::clear(false);
  jsonItems = getItemArrayJSONObject(true);
  if (immediately && changed) {
    writeToLocalStorage();
    changed = false;
  }
}
