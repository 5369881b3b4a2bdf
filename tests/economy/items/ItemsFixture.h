#pragma once
// A world for the item, inventory and container tests: an engine on a virtual clock with one
// scene over empty stored preferences, catalogs and inventories stored in the preferences, a
// coin commodity, a message box (closed until a view opens) and the messages of the commodities
// made here recorded as they open on it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "economy/Commodity.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/data/PrefsBundle.h"
#include "ui/MessageBox.h"

namespace itemstest {

class ItemsTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // A new engine and scene over the same stored preferences, as a relaunch of the app.
  void relaunch();
  void frames(int n);
  void makeMessageBox();

  // Stores the catalog document under the name (nothing for an empty text).
  void storeDocument(const std::string& name, const std::string& text);
  // A read-only catalog read at creation from the preferences under its name.
  template <class T = Catalog>
  T* makeCatalog(const std::string& name, const std::string& document) {
    storeDocument(name, document);
    return make<T>(name, [&](T& c) {
      c.storageName = name;
      c.readOnAwake = true;
      c.readOnly = true;
    });
  }
  // An inventory of the catalog read at creation from the preferences under its name.
  Inventory* makeInventory(const std::string& name, Catalog* catalog,
                           const std::function<void(Inventory&)>& configure = {});
  // A component of class T on a new object, configured before it wakes.
  template <class T>
  T* make(const std::string& name, const std::type_identity_t<std::function<void(T&)>>& configure = {}) {
    engine::GameObject* g = engine::GameObject::create(name);
    g->setActive(false);
    T* c = g->template addComponent<T>();
    if (configure) configure(*c);
    if constexpr (std::is_base_of_v<Commodity, T>)
      c->messageOpenedNotification.addPermanentListener([this](CommodityMessage m) { messages.push_back(m); });
    g->setActive(true);
    return c;
  }
  // The coin commodity, holding the amount.
  Commodity* makeCoins(float amount);
  // The stored inventory document under the name.
  engine::JSONNode storedDocument(const std::string& name) const;

  std::unique_ptr<engine::Engine> engine_;
  engine::Ref<PrefsBundle> bundle_;
  MessageBox* box = nullptr;
  std::vector<CommodityMessage> messages;  // opened on the box, oldest first
};

// A catalog document from item records given as JSON text: {"items": [records]}.
std::string catalogOf(const std::string& records);

}  // namespace itemstest
