/*
 * Builds and tears down the small world that the item tests run in. Setup wipes the preferences
 * and creates an engine, a scene and a message box, while a relaunch replaces these but keeps the
 * preferences, which are thus the only state that outlives it. Pointers to objects made earlier
 * must be fetched again after a relaunch.
 */
#include "ItemsFixture.h"

#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "framework/data/JSONIO.h"

namespace itemstest {

using namespace engine;

std::string catalogOf(const std::string& records) { return "{\"items\": [" + records + "]}"; }

void ItemsTest::SetUp() {
  Prefs::deleteAll();
  engine_ = std::make_unique<Engine>();
  SceneManager::createScene("ItemsTest");
  makeMessageBox();
}

void ItemsTest::TearDown() {
  engine_.reset();
  Prefs::deleteAll();
}

void ItemsTest::relaunch() {
  // Inventories write their changes during a step, so changes made just before a relaunch need
  // these frames to reach the preferences.
  frames(2);
  // Cleared before its engine goes, so that the next user sees no bundle and makes one in the new
  // scene.
  bundle_.reset();
  engine_.reset();
  engine_ = std::make_unique<Engine>();
  SceneManager::createScene("ItemsTest");
  makeMessageBox();
}

void ItemsTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

void ItemsTest::makeMessageBox() {
  GameObject* g = GameObject::create("MessageBox");
  box = g->addComponent<MessageBox>();
  g->setActive(false);
}

void ItemsTest::storeDocument(const std::string& name, const std::string& text) {
  if (text.empty()) return;
  auto doc = JSONNode::parse(text);
  ASSERT_TRUE(doc) << text;
  ASSERT_TRUE(JSONIO::writeToPrefs(*doc, name, false));
}

Inventory* ItemsTest::makeInventory(const std::string& name, Catalog* catalog,
                                    const std::function<void(Inventory&)>& configure) {
  return make<Inventory>(name, [&](Inventory& inv) {
    inv.storageName = name;
    inv.readOnAwake = true;
    inv.referenceCatalog = Ref<Catalog>(catalog);
    if (configure) configure(inv);
  });
}

Commodity* ItemsTest::makeCoins(float amount) {
  if (!bundle_.get()) {
    bundle_ = Ref<PrefsBundle>(make<PrefsBundle>("Commodities", [](PrefsBundle& b) { b.storageName = "Commodities"; }));
  }
  PrefsBundle* b = bundle_.get();
  Commodity* coins = make<Commodity>("Coins", [b](Commodity& c) { c.prefsId = PrefsId(b, "Coins"); });
  coins->add(amount, false, false);
  return coins;
}

JSONNode ItemsTest::storedDocument(const std::string& name) const {
  auto doc = JSONIO::readFromPrefs(name, false, true, false);
  return doc ? *doc : JSONNode();
}

}  // namespace itemstest
