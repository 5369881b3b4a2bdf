/*
 * Copies the icon of each inventory's active item onto the renderers of its slot. Enabling with
 * the flag set and receiving new inventories both end in UpdateOutfits, which hands every slot to
 * one of three setters: a single renderer, a front/back pair, or a list sharing one sprite. The
 * setters take the sprite from getOutfitIcon, which checks the path before loading. Nothing here
 * subscribes to the inventories, so a changed active item shows only once the slot is set again.
 */
#include "physics/character/CharacterMainDecorator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneBuilder.h"
#include "framework/core/SpriteTools.h"

using namespace engine;

TW_REGISTER(CharacterMainDecorator) {
  r.field("outfitShirt", &CharacterMainDecorator::outfitShirt);
  r.field("outfitPants", &CharacterMainDecorator::outfitPants);
  r.field("outfitTop", &CharacterMainDecorator::outfitTop);
  r.field("outfitTrinket", &CharacterMainDecorator::outfitTrinket);
  r.field("outfitTrinketBack", &CharacterMainDecorator::outfitTrinketBack);
  r.field("outfitPogo", &CharacterMainDecorator::outfitPogo);
  r.field("outfitBody", &CharacterMainDecorator::outfitBody);
  r.field("outfitHeads", &CharacterMainDecorator::outfitHeads);
  r.field("outfitTails", &CharacterMainDecorator::outfitTails);
  r.field("topInventory", &CharacterMainDecorator::topInventory);
  r.field("pantsInventory", &CharacterMainDecorator::pantsInventory);
  r.field("shirtInventory", &CharacterMainDecorator::shirtInventory);
  r.field("pogoInventory", &CharacterMainDecorator::pogoInventory);
  r.field("trinketInventory", &CharacterMainDecorator::trinketInventory);
  r.field("headInventory", &CharacterMainDecorator::headInventory);
  r.field("bodyInventory", &CharacterMainDecorator::bodyInventory);
  r.field("tailInventory", &CharacterMainDecorator::tailInventory);
  r.field("updateOutfitsOnEnable", &CharacterMainDecorator::updateOutfitsOnEnable);
  r.method("UpdateOutfits", &CharacterMainDecorator::UpdateOutfits);
}

void CharacterMainDecorator::onEnable() {
  if (updateOutfitsOnEnable) UpdateOutfits();
}

// All parameters have the same type, so swapped arguments still compile; note that shirt comes
// before pants here, unlike in the field order. A null replaces the stored inventory and makes its
// slot be skipped, not emptied.
void CharacterMainDecorator::SetOutfitInventories(Inventory* top, Inventory* shirt, Inventory* pants, Inventory* pogo,
                                                  Inventory* trinket, Inventory* head, Inventory* body, Inventory* tail) {
  topInventory = Ref<Inventory>(top);
  shirtInventory = Ref<Inventory>(shirt);
  pantsInventory = Ref<Inventory>(pants);
  pogoInventory = Ref<Inventory>(pogo);
  trinketInventory = Ref<Inventory>(trinket);
  headInventory = Ref<Inventory>(head);
  bodyInventory = Ref<Inventory>(body);
  tailInventory = Ref<Inventory>(tail);
  UpdateOutfits();
}

void CharacterMainDecorator::UpdateOutfits() {
  SetOutfit(outfitShirt.get(), shirtInventory.get());
  SetOutfit(outfitPants.get(), pantsInventory.get());
  SetOutfit(outfitTop.get(), topInventory.get());
  SetOutfit(outfitTrinket.get(), outfitTrinketBack.get(), trinketInventory.get());
  SetOutfit(outfitPogo.get(), pogoInventory.get());
  SetOutfits(outfitHeads, headInventory.get());
  SetOutfit(outfitBody.get(), bodyInventory.get());
  SetOutfits(outfitTails, tailInventory.get());
}

void CharacterMainDecorator::SetOutfit(SpriteRenderer* renderer, Inventory* inventory) {
  if (!renderer || !inventory) return;
  // An active item without a usable icon is not the same as no item: the null sprite is assigned,
  // which empties the slot.
  if (ItemPtr item = inventory->_activeItem()) renderer->sprite = getOutfitIcon(item.get());
}

void CharacterMainDecorator::SetOutfit(SpriteRenderer* front, SpriteRenderer* back, Inventory* inventory) {
  if (!inventory) return;
  ItemPtr item = inventory->_activeItem();
  if (!item) return;
  // Both sides go off before one is chosen, so changing from a front item to a back item cannot
  // leave the old side visible. The returns above come first, so without an active item the pair
  // stays untouched.
  if (front) front->gameObject()->setActive(false);
  if (back) back->gameObject()->setActive(false);
  SpriteRenderer* shown = item->_data().getBool("back", false) ? back : front;
  // There is no fallback to the other side: if the chosen renderer is missing, both stay hidden.
  if (!shown) return;
  shown->gameObject()->setActive(true);
  shown->sprite = getOutfitIcon(item.get());
}

void CharacterMainDecorator::SetOutfits(const std::vector<Ref<SpriteRenderer>>& renderers, Inventory* inventory) {
  if (!inventory) return;
  ItemPtr item = inventory->_activeItem();
  if (!item) return;
  // Looked up once, so all renderers in the list share the same sprite object.
  std::shared_ptr<Sprite> icon = getOutfitIcon(item.get());
  for (auto& r : renderers)
    if (SpriteRenderer* s = r.get()) s->sprite = icon;
}

std::shared_ptr<Sprite> CharacterMainDecorator::getOutfitIcon(const Item* item) {
  if (!item) return nullptr;
  std::optional<std::string> icon = item->_data().getString("icon");
  if (!icon || icon->empty()) return nullptr;
  // Item data comes from catalogs and the web: its paths may only name content files.
  std::string_view path = *icon;
  // Only the file part is checked, while the whole path is loaded. Both cuts are needed because
  // either mark may come first: "a.png+x#y" is cut to "a.png" at once, "a.png#y+x" first to
  // "a.png#y" and then to "a.png". Without a mark, the text stays whole.
  std::string_view file = path.substr(0, path.find('+'));
  file = file.substr(0, file.find('#'));
  if (!SceneBuilder::resolve(file)) {
    Log::warning(cat("CharacterMainDecorator: the icon path ", *icon, " of item ", item->_idOrEmpty(),
                     " leaves the content folder; the slot shows nothing"));
    return nullptr;
  }
  return SpriteTools::getSpriteFromResources(path);
}
