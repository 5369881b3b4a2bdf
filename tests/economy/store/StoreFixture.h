#pragma once
// A world for the store tests: the items world (catalogs, inventories, coins, recorded
// commodity messages) with an energy commodity, a Cashier, a content folder of the test's own
// (tile templates and product lists), a purchase service stand-in and a progression stand-in
// that answers the experience level and the running powerups.
#include <filesystem>
#include <functional>
#include <map>
#include <type_traits>
#include <string>
#include <vector>

#include "contracts/Progression.h"
#include "economy/cashier/Cashier.h"
#include "economy/items/ItemsFixture.h"
#include "economy/store/Storefront.h"
#include "support/FakePurchases.h"
#include "support/ScopedContract.h"

namespace storetest {

// Answers the player's experience level and which powerups run.
struct Progress : contracts::Progression {
  int level = 1;
  std::map<std::string, std::shared_ptr<Timer>> running;
  void checkAchievements() override {}
  bool hasRunningLeveledValues(const LeveledValueItem&) const override { return false; }
  int xpLevel() const override { return level; }
  std::shared_ptr<Timer> runningPowerup(const std::string& id) const override {
    auto it = running.find(id);
    return it == running.end() ? nullptr : it->second;
  }
};

class StoreTest : public itemstest::ItemsTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A product list written into the test's content folder as <name>.json.
  void writeResource(const std::string& name, const std::string& text);
  // A store of class T on a new object with a grid child, reading the named resource.
  template <class T = Storefront>
  T* makeStore(const std::string& name, const std::string& resource,
               const std::type_identity_t<std::function<void(T&)>>& configure = {}) {
    engine::GameObject* g = engine::GameObject::create(name);
    g->setActive(false);
    engine::GameObject* grid = engine::GameObject::create("Grid", g);
    T* s = g->template addComponent<T>();
    s->productGrid = engine::Ref<engine::GameObject>(grid);
    s->productDefinitionJSONFile = resource;
    if (configure) configure(*s);
    g->setActive(true);
    return s;
  }
  // The names of the grid's children, in order.
  static std::string tileNames(Storefront* store);
  // An energy commodity with a maximum, holding the amount.
  Commodity* makeEnergy(float amount, float max);

  Commodity* coins = nullptr;
  Cashier* cashier = nullptr;
  Progress progress;
  std::unique_ptr<ScopedContract<contracts::Progression>> progressContract;
  std::filesystem::path content;
  std::string previousRoot;
};

// A CurrencyValue-shaped JSON price in the named commodity.
std::string price(const char* commodity, float amount);

}  // namespace storetest
