/*
 * Fills a grid with copies of a row template, one for each commodity in a list, and refreshes
 * their amounts. awake builds the rows, and onEnable has their CommodityDisplay components rewrite
 * the amounts. Opening and closing only switch the game object, so a changed list needs a call to
 * rebuild.
 */
#include "economy/displays/CommodityScreen.h"

#include "economy/displays/CommodityDisplay.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "framework/core/TransformExtension.h"

TW_REGISTER(CommodityScreen) {
  r.field("itemGrid", &CommodityScreen::itemGrid);
  r.field("titleText", &CommodityScreen::titleText);
  r.field("commodities", &CommodityScreen::commodities);
  r.field("commodityDisplayProto", &CommodityScreen::commodityDisplayProto);
  r.method("rebuild", &CommodityScreen::rebuild);
  r.method("resetValues", &CommodityScreen::resetValues);
  r.method("open", &CommodityScreen::open);
  r.method("close", &CommodityScreen::close);
}

void CommodityScreen::awake() { rebuild(); }

void CommodityScreen::onEnable() { resetValues(); }

void CommodityScreen::removeAllProducts() {
  engine::GameObject* grid = itemGrid.get();
  if (!grid) return;
  // Counts down so that the indices still to visit stay valid if a destroyed child leaves its
  // parent at once.
  for (int i = grid->transform()->childCount() - 1; i >= 0; --i)
    engine::Object::destroy(grid->transform()->getChild(i)->gameObject());
}

void CommodityScreen::rebuild() {
  // Runs before the checks below, so a missing template or list still clears the old rows.
  removeAllProducts();
  engine::GameObject* grid = itemGrid.get();
  engine::GameObject* proto = commodityDisplayProto.get();
  Commodities* list = commodities.get();
  if (!grid || !proto || !list) return;
  for (int i = 0; i < list->typeAmount(); ++i) {
    Commodity* c = (*list)[i];
    if (!c) continue;
    engine::GameObject* row = TransformExtension::instantiateAtOrigo(proto, grid);
    // Set before the row is activated, because the display reads its commodity in start and shows
    // nothing without one.
    if (auto* d = row->getComponent<CommodityDisplay>()) d->setCommodity(c);
    row->setActive(true);
  }
}

void CommodityScreen::resetValues() {
  engine::GameObject* grid = itemGrid.get();
  if (!grid || !enabled()) return;
  for (int i = 0; i < grid->transform()->childCount(); ++i)
    if (auto* d = grid->transform()->getChild(i)->gameObject()->getComponent<CommodityDisplay>()) d->updateAmount();
}

void CommodityScreen::open() { gameObject()->setActive(true); }

void CommodityScreen::close() { gameObject()->setActive(false); }
