/*
 * Builds items as views over JSON records, through one path for prototypes and one for owned
 * instances. Both end in setDataTo, which fills the transfer members, takes the id and lastly
 * calls dataRead. An instance first gets its root, state and unique id, in that order, because
 * each later step reads or writes the root.
 */
#include "economy/items/Item.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Guid.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

TW_REGISTER(Item) {}
TW_TRANSFERRABLE(Item);

Item::Item() = default;

Item::Item(JSONNode record) { initPrototypeOf(std::move(record)); }

Item::Item(JSONNode rootRecord, JSONNode record) { initInstanceOf(std::move(rootRecord), std::move(record)); }

ItemPtr Item::createPrototype(JSONNode record) { return makePrototypeOf<Item>(std::move(record)); }

ItemPtr Item::createUnique(JSONNode rootRecord) const { return makeInstanceOf<Item>(std::move(rootRecord), data.json); }

void Item::initPrototypeOf(JSONNode record) {
  uniqueId.reset();
  root.reset();
  state.reset();
  setDataTo(std::move(record));
}

void Item::initInstanceOf(JSONNode rootRecord, JSONNode record) {
  uniqueId.reset();
  if (!rootRecord.isObject()) rootRecord = JSONNode::object();
  root.emplace(rootRecord);
  JSONNode s = rootRecord.get(ITEM_STATE_FIELDKEY);
  // A saved state wins over the record's initial one: with STATE_INIT {"a": 1}, an empty root
  // gains "state" {"a": 1}, while a root holding "state" {"a": 5} keeps 5.
  if (!s.isObject()) {
    // A fresh instance starts from its own copy of the record's initial state.
    JSONNode init = record.isObject() ? record.get(ITEM_STATE_INIT_FIELD) : JSONNode();
    s = rootRecord.set(ITEM_STATE_FIELDKEY, init.isObject() ? init.deepCopy() : JSONNode::object());
  }
  setStateTo(s);
  // Must precede setDataTo, which copies the id into the root only once the item is unique.
  setToUnique();
  setDataTo(std::move(record));
}

int Item::_maxAmount() const { return data.getInt("maxAmount", -1); }

int Item::_availableFromLevel() const { return data.getInt("availableFromLevel", 1); }

void Item::_availableFromLevel(int level) {
  // A default-constructed item has no record object until setDataTo runs; the level is then
  // dropped.
  if (!data.json.isObject()) return;
  data.json.set("availableFromLevel", JSONNode(level));
}

void Item::setStateTo(JSONNode object) {
  if (!object.isObject()) object = JSONNode::object();
  if (root) {
    JSONNode current = root->json.get(ITEM_STATE_FIELDKEY);
    if (!current.sameNode(object)) object = root->json.set(ITEM_STATE_FIELDKEY, object);
  }
  state.emplace(object, [this] { itemChangedNotification.invoke(); });
}

void Item::setToUnique() {
  if (!root) {
    uniqueId = Guid::newGuid();
    return;
  }
  if (auto uid = root->getString(ITEM_UNIQUEID_FIELDKEY)) {
    uniqueId = std::move(uid);
    return;
  }
  uniqueId = Guid::newGuid();
  // Written back so that the next load of this root finds the same id.
  root->setString(ITEM_UNIQUEID_FIELDKEY, uniqueId);
}

void Item::setDataTo(JSONNode record) {
  if (!record.isObject()) record = JSONNode::object();
  JSONTransfer::JSONToObject(record, this);
  data = JSONParamizerStatic(record);
  id = data.getString(ITEM_ID_FIELDKEY);
  if (!id) {
    // The item is still built, without an id, and any id already in the root stays.
    Log::error(cat("Item: Item does not have ID field: ", record.toJSON()));
  } else if (root && _isUnique()) {
    // A stored root mostly holds the id already; its node stays then.
    JSONNode stored = root->json.get(ITEM_ID_FIELDKEY);
    if (!stored.isString() || stored.stringValue() != *id) root->setString(ITEM_ID_FIELDKEY, id);
  }
  dataRead();
}

// Clears the unique id alone: root and state remain, so _isPrototype and _hasState can both be
// true afterwards.
void Item::setNotUnique() { uniqueId = NOT_UNIQUE; }

void Item::reportStateChange() {
  if (state) state->registerValueChanged();
}
