#pragma once
// A world for the reward tests: the commodity world (an engine on a virtual clock, one scene,
// a message box, the commodities' messages recorded) with coins, catalogs and inventories
// stored in the preferences, and the boxes the message box shows read back in order.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "../../economy/commodity/CommodityFixture.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "framework/data/JSONIO.h"
#include "support/MakeComponent.h"

namespace rewardstest {

class RewardsTest : public economytest::CommodityTest {
protected:
  void SetUp() override {
    CommodityTest::SetUp();
    coins = make("Coins", [](Commodity& c) {
      c.unit.name = "coin";
      c.unit.namePlural = "coins";
    });
  }
  // A component of class T on a new object, configured before it wakes.
  template <class T>
  T* object(const std::string& name, const std::type_identity_t<std::function<void(T&)>>& configure = {}) {
    return makeComponent<T>(name, configure);
  }
  // A read-only catalog of the item records (JSON objects joined by commas).
  template <class T = Catalog>
  T* catalog(const std::string& name, const std::string& records) {
    auto doc = engine::JSONNode::parse("{\"items\": [" + records + "]}");
    EXPECT_TRUE(doc) << records;
    if (doc) {
      EXPECT_TRUE(JSONIO::writeToPrefs(*doc, name, false));
    }
    return object<T>(name, [&](T& c) {
      c.storageName = name;
      c.readOnAwake = true;
      c.readOnly = true;
    });
  }
  Inventory* inventory(const std::string& name, Catalog* of) {
    return object<Inventory>(name, [&](Inventory& i) {
      i.storageName = name;
      i.readOnAwake = true;
      i.referenceCatalog = engine::Ref<Catalog>(of);
    });
  }
  // The title and content of the box on screen, "" when none shows.
  std::string shownBox() const {
    if (!box->isOpen()) return "";
    return box->title->text() + " | " + box->content->text();
  }

  Commodity* coins = nullptr;
};

}  // namespace rewardstest
