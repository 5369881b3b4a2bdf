#pragma once
// Anything the player owns besides commodities. An item is three views over JSON: the shared
// catalog record (`data`), and for an owned instance its stored root record {"state", "UID",
// "id"} (`root`) and that root's "state" object (`state`). The views are handles to the nodes
// themselves, so they stay valid while the inventory around them grows and shrinks.
// A prototype (catalog item) has neither root nor state nor unique id.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/json/JSON.h"
#include "engine/reflect/Class.h"
#include "framework/data/JSONParamizer.h"
#include "framework/data/JSONParamizerStatic.h"

class Item;
using ItemPtr = std::shared_ptr<Item>;

class Item {
  TW_CLASS(Item, void)
public:
  // Root key of the instance's state object.
  static constexpr const char* ITEM_STATE_FIELDKEY = "state";
  // Root key of the instance's unique id.
  static constexpr const char* ITEM_UNIQUEID_FIELDKEY = "UID";
  // Record key of the state every new instance starts from.
  static constexpr const char* ITEM_STATE_INIT_FIELD = "STATE_INIT";
  // Record and root key of the catalog id.
  static constexpr const char* ITEM_ID_FIELDKEY = "id";
  // The unique id of a prototype.
  static inline const std::optional<std::string> NOT_UNIQUE = std::nullopt;

  // A prototype over an empty record (what the class registry creates).
  Item();
  // A prototype over the catalog record.
  explicit Item(engine::JSONNode record);
  // An instance around its root record (filled in when new) over the catalog record.
  Item(engine::JSONNode root, engine::JSONNode record);
  virtual ~Item() = default;
  // The views capture the item itself: items are held by pointer, never copied.
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;

  // A prototype of this class (the factory's creation function of "Item").
  static ItemPtr createPrototype(engine::JSONNode record);
  // An instance of the same class around the root record, sharing this item's record.
  virtual ItemPtr createUnique(engine::JSONNode root) const;

  // The record's "id"; none when missing (kept from the last setDataTo: lookups run on it).
  const std::optional<std::string>& _id() const { return id; }
  // The id, or empty text when missing.
  std::string _idOrEmpty() const { return _id().value_or(std::string()); }
  const std::optional<std::string>& _uniqueId() const { return uniqueId; }
  bool _isUnique() const { return uniqueId.has_value(); }
  bool _isPrototype() const { return !uniqueId.has_value(); }
  bool _hasState() const { return state.has_value(); }
  // "maxAmount", default -1; any negative value means no limit.
  int _maxAmount() const;
  // "availableFromLevel", default 1.
  int _availableFromLevel() const;
  // Writes the level into the shared record: the prototype and every instance change at once.
  void _availableFromLevel(int level);

  // The per-instance state; null for prototypes.
  JSONParamizer* _state() { return state ? &*state : nullptr; }
  const JSONParamizer* _state() const { return state ? &*state : nullptr; }
  // The catalog record.
  const JSONParamizerStatic& _data() const { return data; }
  // The stored root record; null for prototypes.
  JSONParamizer* _root() { return root ? &*root : nullptr; }
  const JSONParamizer* _root() const { return root ? &*root : nullptr; }
  engine::Event<>& _itemChangedNotification() { return itemChangedNotification; }

  // Wraps the object as the instance's state (stored under the root's "state" when a root is set).
  void setStateTo(engine::JSONNode object);
  // Takes the root's "UID", or draws a new one and stores it.
  void setToUnique();
  // Reads the record into the transfer members and wraps it; an instance copies its "id" into
  // the root.
  void setDataTo(engine::JSONNode record);
  void setNotUnique();
  // Raises the state's value-changed event, which raises itemChangedNotification.
  void reportStateChange();

  // Raised whenever the state's value-changed event is raised.
  engine::Event<> itemChangedNotification;

  // Builds the views once the most derived object exists, so the transfer fills its members
  // (what the two record constructors do for a plain Item).
  void initInstanceOf(engine::JSONNode rootRecord, engine::JSONNode record);
  void initPrototypeOf(engine::JSONNode record);

protected:
  // Called at the end of setDataTo, for classes that read more of the record.
  virtual void dataRead() {}

  // The stored root record of an instance.
  std::optional<JSONParamizer> root;
  // The shared catalog record.
  JSONParamizerStatic data{engine::JSONNode()};
  // The instance's state.
  std::optional<JSONParamizer> state;
  // The instance's unique id.
  std::optional<std::string> uniqueId;
  // The record's id.
  std::optional<std::string> id;
};

// Item kinds made by the factory share this shape: a prototype from a record, an instance of
// the same class from a root record.
template <class T>
ItemPtr makePrototypeOf(engine::JSONNode record) {
  auto item = std::make_shared<T>();
  item->initPrototypeOf(std::move(record));
  return item;
}
template <class T>
ItemPtr makeInstanceOf(engine::JSONNode root, engine::JSONNode record) {
  auto item = std::make_shared<T>();
  item->initInstanceOf(std::move(root), std::move(record));
  return item;
}
