#include "economy/items/LeveledValueItem.h"

#include "contracts/Installed.h"
#include "contracts/Progression.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(LeveledValueItem) {}

ItemPtr LeveledValueItem::createPrototype(JSONNode record) { return makePrototypeOf<LeveledValueItem>(std::move(record)); }

ItemPtr LeveledValueItem::createUnique(JSONNode rootRecord) const {
  return makeInstanceOf<LeveledValueItem>(std::move(rootRecord), data.json);
}

JSONNode LeveledValueItem::_leveledValues() const {
  JSONNode v = data.json.get(LEVELED_VALUES_FIELDKEY);
  return v.isArray() ? v : JSONNode();
}

int LeveledValueItem::_leveledValueAmount() const { return int(_leveledValues().size()); }

bool LeveledValueItem::hasRunningLeveledValues() const {
  contracts::Progression* progression = contracts::get<contracts::Progression>();
  return progression && progression->hasRunningLeveledValues(*this);
}
