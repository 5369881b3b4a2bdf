/*
 * Gives an item its leveled values, either bound to its saved state or set to their defaults. Once
 * the item's data is read, the values take their level and any running step from the item's state,
 * or their default level when there is none. Lookups and the running-step count then work straight
 * on that list, in which empty slots are tolerated.
 */
#include "economy/items/LeveledValueItem.h"

#include "economy/values/CommodityValueHolders.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"

using namespace engine;

TW_REGISTER(LeveledValueItem) { r.field("leveledValues", &LeveledValueItem::leveledValues).transfer(); }

ItemPtr LeveledValueItem::createPrototype(JSONNode record) { return makePrototypeOf<LeveledValueItem>(std::move(record)); }

ItemPtr LeveledValueItem::createUnique(JSONNode rootRecord) const {
  return makeInstanceOf<LeveledValueItem>(std::move(rootRecord), data.json);
}

void LeveledValueItem::initLeveledValues() {
  // Only an item with state is announced as a holder of commodity values; a stateless one returns
  // to defaults and is not announced.
  if (JSONParamizer* s = _state()) {
    for (const auto& v : leveledValues)
      if (v) v->setStorage(s);
    CommodityValueHolders::holderCreated(this);
    return;
  }
  for (const auto& v : leveledValues)
    if (v) v->setFromDefaultValue();
}

LeveledValue* LeveledValueItem::getLeveledValue(std::string_view id) const {
  for (const auto& v : leveledValues)
    if (v && v->id == id) return v.get();
  return nullptr;
}

LeveledValue* LeveledValueItem::getLeveledValue(int index) const {
  if (index < 0 || index >= int(leveledValues.size())) return nullptr;
  return leveledValues[size_t(index)].get();
}

// A step counts from its start until it completes or is cancelled, as both clear the value's
// runningTimer.
int LeveledValueItem::getRunningLeveledValueItemAmount() const {
  int running = 0;
  for (const auto& v : leveledValues)
    if (v && v->runningTimer) ++running;
  return running;
}

void LeveledValueItem::replaceValues(const CommodityValueReplacers& replacers) {
  for (const auto& v : leveledValues)
    if (v) v->replaceValues(replacers);
}
