#pragma once
// Switches parts of an item's icon object by the item's state: each entry shows its object
// when the state value under its key equals its value; with no entry matching, the entries
// marked activeAsDefault show. Our pictures are sprites, so there are no materials to swap.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class Item;

class ItemStateObjectModifier : public engine::Behaviour {
  TW_CLASS(ItemStateObjectModifier, engine::Behaviour)
public:
  enum class ModifyType : int32_t { activateObject = 0 };
  // One state-driven switch.
  class Modify {
    TW_CLASS(Modify, void)
  public:
    virtual ~Modify() = default;
    // What the entry does when it matches.
    ModifyType modifyType = ModifyType::activateObject;  // "type" in scene files
    // The object shown or hidden.
    engine::Ref<engine::GameObject> targetObject;
    // Shown when no entry matches.
    bool activeAsDefault = false;
    // The state key and the text it must hold.
    std::string key;
    std::string value;
    // Whether the item's state under key, read as text, equals value.
    bool matches(const Item* item) const;
  };

  // The switches, in order.
  std::vector<Modify> modifies;

  // Hides every entry that does not match, then shows the matching ones (or the defaults).
  // It shares its name with the behaviour's per-frame update on purpose (the tile calls it by
  // that name); the frame's update stays the base's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  void update(const Item* item);
#pragma GCC diagnostic pop
};
