#pragma once
// Makes one toggle template keep one on/off value per item: the toggle's key gets the tile's
// item id appended.
#include <string>

#include "economy/tiles/InventoryItemListing.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "ui/ToggleButton.h"

class AppendItemIDToToggleButton : public engine::Behaviour {
  TW_CLASS(AppendItemIDToToggleButton, engine::Behaviour)
public:
  engine::Ref<InventoryItemListing> listing;
  engine::Ref<ToggleButton> toggleButton;
  std::string separator = "_";
  bool appendOnStart = true;

  void start() override;
  // Key := the toggle's own key + separator + item id; then the toggle reads its state again.
  void append();

private:
  // The key as the template had it, so appending again (a redrawn or reused tile) never
  // stacks ids.
  std::string _baseKey;
  bool _baseKnown = false;
};
