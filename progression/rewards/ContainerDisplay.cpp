/*
 * Fills tiles that show what containers hold without opening them. ContainersDisplay clears its
 * grid, copies the prototype once for each container and hands the container to the copy's
 * ContainerDisplay, which picks the look by the container's kind: hidden, item or commodity
 * amount.
 */
#include "progression/rewards/ContainerDisplay.h"

#include "economy/containers/AutoCommodityValueContainer.h"
#include "economy/containers/CommodityValueContainer.h"
#include "economy/containers/ItemContainer.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "framework/core/TransformExtension.h"
#include "framework/data/JSONTransfer.h"

TW_REGISTER(ContainerDisplay) { r.field("valueDisplay", &ContainerDisplay::valueDisplay); }

TW_REGISTER(ContainersDisplay) {
  r.field("itemGrid", &ContainersDisplay::itemGrid);
  r.field("containerDisplayPrototype", &ContainersDisplay::containerDisplayPrototype);
}

namespace {
void showValueDisplay(CommodityValueDisplay* display, bool on) {
  if (display) display->gameObject()->setActive(on);
}
}  // namespace

void ContainerDisplay::setTo(CommonContainer& container) {
  CommodityValueDisplay* display = valueDisplay.get();
  // Tested before the kind, so that a hidden container shows neither its item nor its amount.
  if (container.isContentHidden()) {
    _title("Mystery Box");
    showValueDisplay(display, false);
    return;
  }
  if (auto* itemContainer = dynamic_cast<ItemContainer*>(&container)) {
    showValueDisplay(display, false);
    // The item's JSON is written onto this tile itself, so its keys fill the tile's own fields. A
    // container without an item only loses its value display.
    if (ItemPtr item = itemContainer->_item()) JSONTransfer::JSONToObject(item->_data()._json(), this);
    return;
  }
  CommodityValue* value = nullptr;
  if (auto* plain = dynamic_cast<CommodityValueContainer*>(&container)) value = plain->_value();
  else if (auto* automatic = dynamic_cast<AutoCommodityValueContainer*>(&container)) value = automatic->_value();
  // A container of another kind, or one without a value, leaves the tile as the prototype had it.
  if (!value) return;
  if (display) {
    showValueDisplay(display, true);
    display->setTo(value);
  }
  _title(value->getAmountString(true));
  // The amount's own display stands in for the item icon.
  if (engine::Image* icon = iconImage.get()) icon->gameObject()->setActive(false);
}

void ContainersDisplay::initWith(const std::vector<std::shared_ptr<CommonContainer>>& containers) {
  engine::Transform* grid = itemGrid.get();
  engine::GameObject* proto = containerDisplayPrototype.get();
  if (!grid) return;
  // Detached at once, so that the grid holds only the new tiles when this returns.
  for (int i = grid->childCount() - 1; i >= 0; --i) {
    engine::GameObject* old = grid->getChild(i)->gameObject();
    // The prototype may itself lie in the grid; destroying it would leave nothing to copy below.
    // The loop runs backwards because detaching a child shifts those after it.
    if (old == proto) continue;
    old->transform()->setParent(nullptr, false);
    engine::Object::destroy(old);
  }
  // Tested only after the clearing, so without a prototype the grid ends up empty of old tiles.
  if (!proto) return;
  for (const auto& container : containers) {
    // Skipped without a gap: first, null, third gives two tiles, so a tile's place can differ from
    // its container's index.
    if (!container) continue;
    engine::GameObject* tile = TransformExtension::instantiateAtOrigo(proto, grid->gameObject());
    if (!tile) continue;
    if (auto* display = tile->getComponent<ContainerDisplay>()) display->setTo(*container);
    // Activated last, so the tile is already filled when it appears, even from an inactive
    // prototype.
    tile->setActive(true);
  }
}
