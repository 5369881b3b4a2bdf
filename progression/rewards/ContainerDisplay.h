#pragma once
// Views of containers that do not open them: one tile (ContainerDisplay) and a grid of tiles
// (ContainersDisplay: the wheel's cells, the items a level brings).
#include <memory>
#include <vector>

#include "economy/displays/CommodityValueDisplay.h"
#include "economy/tiles/ItemListing.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class CommonContainer;

class ContainerDisplay : public ItemListing {
  TW_CLASS(ContainerDisplay, ItemListing)
public:
  engine::Ref<CommodityValueDisplay> valueDisplay;

  void setTo(CommonContainer& container);
};

class ContainersDisplay : public engine::Behaviour {
  TW_CLASS(ContainersDisplay, engine::Behaviour)
public:
  // The UI parent of the tiles.
  engine::Ref<engine::Transform> itemGrid;
  // The tile template; carries a ContainerDisplay.
  engine::Ref<engine::GameObject> containerDisplayPrototype;

  // Replaces the tiles by one per container, in order.
  void initWith(const std::vector<std::shared_ptr<CommonContainer>>& containers);
  engine::Transform* _itemGrid() const { return itemGrid.get(); }
};
