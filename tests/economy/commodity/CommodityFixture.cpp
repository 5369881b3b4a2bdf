/*
 * Runs commodity tests on a stepped engine with one scene, recording the messages, sounds,
 * statistics and mark flights that the static hooks report. Stored preferences are emptied around
 * each test but kept through a relaunch, so a test can check what persists.
 */
#include "CommodityFixture.h"

#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"

namespace economytest {

using namespace engine;

void CommodityTest::SetUp() {
  Prefs::deleteAll();
  engine_ = std::make_unique<Engine>();
  SceneManager::createScene("CommodityTest");
  Commodity::openMessageHook = [this](Commodity&, CommodityMessage m) { messages.push_back(m); };
  Commodity::playSoundHook = [this](const std::string& id) { sounds.push_back(id); };
  Commodity::analyticsHook = [this](Commodity&, float a, bool generated) { counted.emplace_back(a, generated); };
  Currency::flyMarksHook = [this](Currency&, float a, int marks, CurrencyCounter* c) {
    flights.push_back({a, marks, c != nullptr});
  };
}

void CommodityTest::TearDown() {
  // The hooks are static and capture this fixture, so left set they would call into a destroyed
  // object.
  Commodity::openMessageHook = nullptr;
  Commodity::playSoundHook = nullptr;
  Commodity::analyticsHook = nullptr;
  Currency::flyMarksHook = nullptr;
  engine_.reset();
  Prefs::deleteAll();
}

void CommodityTest::relaunch() {
  frames(2);
  // Dropping the reference makes the next bundle() call build a new bundle in the new scene.
  bundle_.reset();
  engine_.reset();
  engine_ = std::make_unique<Engine>();
  SceneManager::createScene("CommodityTest");
}

void CommodityTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

PrefsBundle* CommodityTest::bundle() {
  if (PrefsBundle* b = bundle_.get()) return b;
  GameObject* g = GameObject::create("Commodities");
  // Inactive while it is set up, so the bundle wakes with its storage name already in place.
  g->setActive(false);
  PrefsBundle* b = g->addComponent<PrefsBundle>();
  b->storageName = "Commodities";
  g->setActive(true);
  bundle_ = Ref<PrefsBundle>(b);
  return b;
}

CommodityStore* CommodityTest::makeStore() { return GameObject::create("Store")->addComponent<CommodityStore>(); }

}  // namespace economytest
