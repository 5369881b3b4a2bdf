#pragma once
// Launches of the app for the collection sets over the same stored preferences: a hat and a
// pogo catalog with their inventories, a set catalog, a message box, a container opener and the
// KombuchaManager, which reads its sets at its start (the first frame).
//   hats:  top_none, top_cap, top_leaf (level 2), top_crown (level 5), top_sunhat
//   pogos: pogo_classic, pogo_gold, pogo_twig
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "progression/rewards/ContainerOpener.h"
#include "progression/rewards/KombuchaManager.h"
#include "ui/MessageBox.h"
#include "support/MakeComponent.h"

namespace collectionstest {

class CollectionsTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A set part as the set catalog writes it.
  static std::string part(const std::string& id, const std::string& type, const std::string& inventory = "");
  // A set record: {"id", "title" (the id and " set"), "availableFromLevel" when not 0, "parts"}.
  static std::string set(const std::string& id, const std::vector<std::string>& parts, int level = 0);

  // A first launch: stores the set records over empty preferences and builds the world; `owned` items are in the inventories before
  // the manager starts, `configure` sets the manager's fields before it wakes.
  void launch(const std::vector<std::string>& sets, const std::vector<std::string>& owned = {},
              const std::function<void(KombuchaManager&)>& configure = {});
  // The app closed (after its stores were written) and launched again on the same preferences.
  void relaunch(const std::function<void(KombuchaManager&)>& configure = {});
  void frames(int n);

  // The inventory of an item id ("top_..." or "pogo_...").
  Inventory* inventoryOf(const std::string& id) const;
  // A new owned copy of the catalog item; null when refused.
  ItemPtr give(const std::string& id);
  bool owns(const std::string& id) const { return inventoryOf(id)->hasItemWithId(id); }
  int countOf(const std::string& id) const { return inventoryOf(id)->getAmountOfItemsWithId(id); }
  ItemPtr catalogItem(const std::string& id) const;
  // The manager's sets as "id: required... / rewards...", in reading order.
  std::vector<std::string> describeSets() const;

  template <class T>
  T* make(const std::string& name, const std::type_identity_t<std::function<void(T&)>>& configure = {}) {
    return makeComponent<T>(name, configure);
  }

  std::unique_ptr<engine::Engine> engine_;
  Catalog* hats = nullptr;
  Catalog* pogos = nullptr;
  Catalog* setCatalog = nullptr;
  Inventory* tops = nullptr;
  Inventory* pogoInventory = nullptr;
  KombuchaManager* manager = nullptr;
  ContainerOpener* opener = nullptr;
  MessageBox* box = nullptr;
  // The rewards the manager announced, oldest first.
  std::vector<std::string> announced;

private:
  void build(const std::function<void(KombuchaManager&)>& configure);
};

}  // namespace collectionstest
