#pragma once
// Dresses the pet from the active items of its eight outfit inventories: each slot's renderer
// shows the icon sprite of the active item; slots without an inventory or an active item keep
// what they show.
#include <memory>
#include <vector>

#include "economy/inventory/Inventory.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
class Sprite;
}

class CharacterMainDecorator : public engine::Behaviour {
  TW_CLASS(CharacterMainDecorator, engine::Behaviour)
public:
  // Slot renderers.
  engine::Ref<engine::SpriteRenderer> outfitShirt;
  engine::Ref<engine::SpriteRenderer> outfitPants;
  engine::Ref<engine::SpriteRenderer> outfitTop;
  engine::Ref<engine::SpriteRenderer> outfitTrinket;
  // Shown instead of outfitTrinket for items whose data says "back": true.
  engine::Ref<engine::SpriteRenderer> outfitTrinketBack;
  engine::Ref<engine::SpriteRenderer> outfitPogo;
  engine::Ref<engine::SpriteRenderer> outfitBody;
  std::vector<engine::Ref<engine::SpriteRenderer>> outfitHeads;
  std::vector<engine::Ref<engine::SpriteRenderer>> outfitTails;
  // The outfit inventories.
  engine::Ref<Inventory> topInventory;
  engine::Ref<Inventory> pantsInventory;
  engine::Ref<Inventory> shirtInventory;
  engine::Ref<Inventory> pogoInventory;
  engine::Ref<Inventory> trinketInventory;
  engine::Ref<Inventory> headInventory;
  engine::Ref<Inventory> bodyInventory;
  engine::Ref<Inventory> tailInventory;
  // Redress whenever the decorator is enabled.
  bool updateOutfitsOnEnable = false;

  void onEnable() override;

  // Stores the inventories (in this order) and redresses.
  void SetOutfitInventories(Inventory* top, Inventory* shirt, Inventory* pants, Inventory* pogo, Inventory* trinket,
                            Inventory* head, Inventory* body, Inventory* tail);
  void UpdateOutfits();
  void SetOutfit(engine::SpriteRenderer* renderer, Inventory* inventory);
  // The front/back pair: only the one the item picks is shown.
  void SetOutfit(engine::SpriteRenderer* front, engine::SpriteRenderer* back, Inventory* inventory);
  void SetOutfits(const std::vector<engine::Ref<engine::SpriteRenderer>>& renderers, Inventory* inventory);
  // The sprite named by the item's "icon"; null without one or when the path leaves the content folder.
  static std::shared_ptr<engine::Sprite> getOutfitIcon(const Item* item);
};
