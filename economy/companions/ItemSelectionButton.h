#pragma once
// A settings control that cycles through the items of an inventory and remembers the chosen
// one under its key; it draws the item's title, icon and icon object.
#include <string>
#include <string_view>

#include "economy/inventory/Inventory.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/SettingsButton.h"
#include "ui/parallax/PlacementReference.h"

class ItemSelectionButton : public SettingsButton {
  TW_CLASS(ItemSelectionButton, SettingsButton)
public:
  // The items cycled through.
  engine::Ref<Inventory> fromInventory;
  // The chosen id, and the ids drawn when the inventory does not hold it.
  std::string selectedItemId, failbackItemId, failbackItemId2;
  // What is drawn; each optional.
  engine::Ref<engine::Text> itemName;
  engine::Ref<engine::Image> itemIcon;
  engine::Ref<PlacementReference> itemIconObjPlacement;
  bool usePoolForTemplates = false;
  engine::Ref<engine::GameObject> poolReference;

  void onEnable() override;
  void onDisable() override;

  // The next item of the inventory (the first when the chosen one is not held); nothing on an
  // empty inventory.
  void changeState();
  void changeStateToItem(const ItemPtr& item);
  // Reads the stored choice again and draws (what enabling does).
  void loadSelection();

  static std::string getSelectedItemId(std::string_view key, std::string_view def);
  static void setSelectedItemId(std::string_view key, std::string_view value);

  // The first of the chosen and fallback ids the inventory holds; null when none.
  ItemPtr drawnItem() const;

private:
  void draw();
  void returnPooled();
};
