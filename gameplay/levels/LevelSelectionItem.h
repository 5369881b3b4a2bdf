#pragma once
// One entry of the level list, on the root of the entry template: it gives its item tile the
// level's item (a LOCKED level shows the tile's GET face, any other level its SELECT face),
// writes the level's number and redraws the state views of the entry. Selecting it loads the
// level and, with playAfterSelect, starts a run once the level is there.
#include <string>

#include "economy/tiles/InventoryItemListing.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class Level;
class LevelSelectionView;

class LevelSelectionItem : public engine::Behaviour {
  TW_CLASS(LevelSelectionItem, engine::Behaviour)
public:
  engine::Ref<InventoryItemListing> inventoryItem;  // the entry's tile
  engine::Ref<engine::Text> levelIndexText;         // the level's number (optional)
  bool playAfterSelect = false;                     // selecting also starts a run

  // The entry's level, looked up by id (none once the level list is gone).
  Level* level() const;
  LevelSelectionView* view() const { return _view.get(); }

  void Init(LevelSelectionView* view, Level* level);
  // Writes the number and redraws the entry's state views.
  void updateInfo();
  // Becomes a copy of another entry (its level, view, face and play setting).
  void showAndCopyFrom(engine::GameObject* from);
  void SelectThis();

private:
  void setTileMode();
  std::string _levelId;  // by id: the level model may be built again
  engine::Ref<LevelSelectionView> _view;
};
