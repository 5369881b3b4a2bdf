#pragma once
// Opens an item's description box: its "title", "description", "help" and icon.
#include "economy/items/Item.h"
#include "engine/core/Behaviour.h"
#include "ui/MessageBoxView.h"

class ItemDescriptionViewer : public engine::Behaviour {
  TW_CLASS(ItemDescriptionViewer, engine::Behaviour)
public:
  // The box filled and opened.
  MessageBoxView descriptionView;
  void showDescriptionForItem(const ItemPtr& item);
  // The item of the tile this viewer sits in (on the tile or below it): a control inside a tile
  // calls it by name, as scene listeners cannot carry an item.
  void showDescriptionForTile();
};

// Plays the sound named prefix + the item data under propertyName + suffix.
class ItemPropertySoundFX : public engine::Behaviour {
  TW_CLASS(ItemPropertySoundFX, engine::Behaviour)
public:
  // The item data key naming the sound, and the texts around it.
  std::string propertyName;
  std::string suffix;
  std::string prefix;
  void playSoundWith(const ItemPtr& item);
  // The item of the tile this component sits in, as showDescriptionForTile.
  void playSoundForTile();
  // The sound id for the item.
  std::string soundIdFor(const Item* item) const;
};
