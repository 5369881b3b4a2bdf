#pragma once
// An item whose job is to add or remove state keys on another item held in an inventory, the
// way an upgrade or an unlock changes a pet. Its "modifications" come from its record.
#include <optional>
#include <string>
#include <vector>

#include "economy/items/Item.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldCodec.h"

class Inventory;

class ItemModifier : public Item {
  TW_CLASS(ItemModifier, Item)
public:
  enum class ModificationType : int32_t { ADD = 0, REMOVE = 1 };

  // One change of one state key; read from {"type" (number or name), "key", "value"}.
  class Modification {
  public:
    Modification() = default;
    Modification(ModificationType type, std::string key, std::string value)
        : type(type), key(std::move(key)), value(std::move(value)) {}
    // The modification of a record element; none (logged) for an unreadable one.
    static std::optional<Modification> fromJSON(const engine::JSONNode& json);

    // Add (set) or remove the key.
    ModificationType type = ModificationType::ADD;
    // The state key.
    std::string key;
    // The text an ADD stores; empty: any value counts as applied.
    std::string value;

    // REMOVE: the key is absent (or there is no state); ADD: the key holds the value (any value
    // when the value is empty).
    bool isAppliedTo(const Item* item) const;
    // As isAppliedTo, but an ADD counts once the key exists, whatever it holds.
    bool isKeyAppliedTo(const Item* item) const;
    // Changes the item's state and raises its change event; logs for an item without state.
    void applyTo(Item* item) const;
  };

  ItemModifier() = default;
  explicit ItemModifier(engine::JSONNode record) { initPrototypeOf(std::move(record)); }
  ItemModifier(engine::JSONNode root, engine::JSONNode record) { initInstanceOf(std::move(root), std::move(record)); }

  static ItemPtr createPrototype(engine::JSONNode record);
  ItemPtr createUnique(engine::JSONNode root) const override;

  // The inventory holding the item to change.
  engine::Ref<Inventory> modifierTargetInventory;
  // The catalog id of the item to change.
  std::string modifierTargetItemId;
  // The changes, in order (read from the record's "modifications").
  std::vector<Modification> modifications;

  // The first held item with the target id; null without inventory or id.
  ItemPtr getTargetItem() const;
  // The target id's item in the target inventory's reference catalog; null when the inventory,
  // its catalog or the id is missing.
  ItemPtr getTargetItemFromCatalog() const;
  bool hasTargetItem() const { return getTargetItem() != nullptr; }
  bool hasTargetItemInCatalog() const { return getTargetItemFromCatalog() != nullptr; }
  bool hasTargetItemId() const { return !modifierTargetItemId.empty(); }

  // Applies every modification not yet applied, in order; marks the target inventory changed
  // when one was.
  void applyTo(Item* item);
  void applyToTargetItem();
  // Every modification is applied (false for no item).
  bool isAppliedTo(const Item* item) const;
  bool isAppliedToTargetItem() const;
  // Every modification's key is applied.
  bool isKeysAppliedTo(const Item* item) const;
  bool isKeysAppliedToTargetItem() const;
  // A target item and inventory exist and not every modification is applied to it yet.
  bool canBeApplied() const;

protected:
  void dataRead() override;
};

// Scenes set a component's change in its record form: {"type" (number or name), "key", "value"}.
template <>
struct engine::FieldCodec<ItemModifier::Modification> {
  static constexpr FieldKind kind = FieldKind::Json;
  static JSONNode write(const ItemModifier::Modification& v);
  static bool read(const JSONNode& j, ItemModifier::Modification& v, LoadContext*, std::string& err);
  static void remap(ItemModifier::Modification&, const RemapTable&) {}
};
