// The worn pogo's upgrade factors as a run reads them: the value at its level, 1 without an
// upgrade of that id or on a plain item, and 1 for a factor out of reason.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/inventory/Inventory.h"
#include "economy/items/Item.h"
#include "economy/items/LeveledValueItem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "gameplay/runner/PogoUpgrades.h"

using namespace engine;

namespace {

// A text that does not parse fails the test, yet the caller still gets an object to go on with, so
// the empty optional is never dereferenced.
JSONNode parse(const std::string& text) {
  auto doc = JSONNode::parse(text);
  EXPECT_TRUE(doc) << text;
  return doc ? *doc : JSONNode::object();
}

TEST(PogoUpgrades, TheWornPogosValueAtItsLevelElseOne) {
  Prefs::deleteAll();
  Engine engine;
  SceneManager::createScene("PogoUpgradesTest");
  GameObject* g = GameObject::create("Pogos");
  // Storage name and inventory link are set while the object is inactive, so both components have
  // them before they are activated.
  g->setActive(false);
  auto* inventory = g->addComponent<Inventory>();
  inventory->storageName = "PogoUpgradesTest";
  auto* upgrades = g->addComponent<PogoUpgrades>();
  upgrades->inventory = Ref<Inventory>(inventory);
  g->setActive(true);
  struct Case {
    const char* record;
    int level;
    float bounce, boost;
    const char* log;  // null: none
  };
  // The level is an index into the values: level 2 of [1, 1.04, 1.08] gives 1.08, and level 1 of
  // [1, 0] gives 0, which is refused and read as 1.
  const Case cases[] = {
      {R"({"id": "p", "leveledValues": [{"id": "bounce", "values": [1, 1.04, 1.08]}]})", 0, 1.0f, 1.0f, nullptr},
      {R"({"id": "p", "leveledValues": [{"id": "bounce", "values": [1, 1.04, 1.08]}]})", 2, 1.08f, 1.0f, nullptr},
      {R"({"id": "p", "leveledValues": [{"id": "boost", "values": [1, 0]}]})", 1, 1.0f, 1.0f, "the factor 0 for boost"},
      {R"({"id": "p", "leveledValues": [{"id": "boost", "values": [1, 1e9]}]})", 1, 1.0f, 1.0f, "for boost"},
      {nullptr, 0, 1.0f, 1.0f, nullptr},  // a plain item
  };
  for (const Case& c : cases) {
    ItemPtr worn;
    if (c.record) {
      // Both ids get the same level in the item's state, so the record alone decides which factor
      // has values. With only "bounce" listed, "boost" has a level but nothing to look up and must
      // give 1.
      JSONNode root = parse(R"({"state": {"bounce": )" + std::to_string(c.level) + R"(, "boost": )" +
                            std::to_string(c.level) + "}}");
      worn = LeveledValueItem::createPrototype(parse(c.record))->createUnique(root);
    } else {
      worn = Item::createPrototype(parse(R"({"id": "plain"})"))->createUnique(JSONNode::object());
    }
    inventory->items.clear();
    inventory->items.push_back(worn);
    inventory->setActiveItemWithoutCallback(worn);
    // A new capture for each case keeps a warning from an earlier case from satisfying this one.
    LogCapture log;
    const std::string label = c.record ? c.record : "plain";
    EXPECT_FLOAT_EQ(upgrades->factor("bounce"), c.bounce) << label;
    EXPECT_FLOAT_EQ(upgrades->factor("boost"), c.boost) << label;
    // The log text is matched as a fragment, so the 1e9 case does not depend on how that number is
    // printed.
    if (c.log) EXPECT_TRUE(log.contains(LogLevel::Warning, c.log)) << label;
  }
  Prefs::deleteAll();
}

}  // namespace
