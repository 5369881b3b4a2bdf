/*
 * Fills a grid with rows for the currency and commodity values of a set. setTo clears the grid,
 * picks a template by each value's class, copies it with makeRow and hands the value to the
 * display component on the new row.
 */
#include "economy/displays/MultiValueDisplay.h"

#include <typeinfo>

#include "economy/CommodityValue.h"
#include "economy/MultiValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "framework/core/TransformExtension.h"

TW_REGISTER(MultiValueDisplay) {
  r.field("valuesGrid", &MultiValueDisplay::valuesGrid);
  r.field("currencyValueDisplayProto", &MultiValueDisplay::currencyValueDisplayProto);
  r.field("commodityValueDisplayProto", &MultiValueDisplay::commodityValueDisplayProto);
}

namespace {
// Activates the copy, so the template itself can stay inactive in the scene. Returns null when no
// copy was made, and the callers then skip that value.
engine::GameObject* makeRow(engine::GameObject* proto, engine::GameObject* grid) {
  engine::GameObject* row = TransformExtension::instantiateAtOrigo(proto, grid);
  if (!row) return nullptr;
  row->setActive(true);
  return row;
}
}  // namespace

void MultiValueDisplay::setTo(const MultiValue& values) {
  engine::GameObject* grid = valuesGrid.get();
  if (!grid) return;
  // Goes from the last child to the first, so a removal cannot shift an index still to come.
  for (int i = grid->transform()->childCount() - 1; i >= 0; --i)
    engine::Object::destroy(grid->transform()->getChild(i)->gameObject());
  for (const auto& v : values) {
    // Only the exact classes get rows; other kinds of value have no display here.
    if (!v) continue;
    const auto& value = *v;
    // typeid compares the object's actual class, so a class derived from CurrencyValue or
    // CommodityValue matches neither branch; a dynamic_cast would accept it. The match also makes
    // the static_cast below valid.
    if (typeid(value) == typeid(CurrencyValue)) {
      if (engine::GameObject* row = makeRow(currencyValueDisplayProto.get(), grid))
        if (auto* d = row->getComponent<CurrencyValueDisplay>()) d->setTo(static_cast<const CurrencyValue*>(v.get()));
    } else if (typeid(value) == typeid(CommodityValue)) {
      if (engine::GameObject* row = makeRow(commodityValueDisplayProto.get(), grid))
        if (auto* d = row->getComponent<CommodityValueDisplay>()) d->setTo(static_cast<const CommodityValue*>(v.get()));
    }
  }
}
