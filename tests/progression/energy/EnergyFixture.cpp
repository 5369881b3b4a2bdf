/*
 * Builds one app launch after another over the same stored preferences, so that a test can close
 * the app, let its clock run on and see what was kept. SetUp only clears the store and sets the
 * default settings; the test calls launch itself, once it has changed the configure functions as
 * it needs. Each scene object is filled while inactive and activated afterwards, so its settings
 * are in place when it wakes.
 */
#include "EnergyFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"

using namespace engine;

namespace energytest {

void EnergyTest::SetUp() {
  Prefs::deleteAll();
  configureEnergy = [](Energy& e) {
    e.hasMaxLimit = true;
    e.rechargeTimerTemplate.timerType = Timer::Type::REPEATED;
    e.rechargeTimerTemplate.duration = 600;
    e.rechargeAmount.defaultValue = 1;
  };
  configurePrices = [](GameplayPrices&) {};
}

void EnergyTest::TearDown() {
  engine_.reset();
  Prefs::deleteAll();
}

void EnergyTest::launch() {
  engine_ = std::make_unique<Engine>(&clock);
  SceneManager::createScene("EnergyTest");
  GameObject* t = GameObject::create("Timers");
  t->setActive(false);
  timers = t->addComponent<Timers>();
  timers->storageName = "EnergyTestTimers";
  timers->readOnAwake = true;
  t->setActive(true);

  GameObject* b = GameObject::create("Commodities");
  b->setActive(false);
  bundle = b->addComponent<PrefsBundle>();
  bundle->storageName = "EnergyTestCommodities";
  b->setActive(true);

  GameObject* e = GameObject::create("Energy", b);
  e->setActive(false);
  energy = e->addComponent<Energy>();
  energy->prefsId = PrefsId(bundle, "Energy");
  configureEnergy(*energy);
  e->setActive(true);

  // The prices come after the energy because configurePrices may build rungs on the energy
  // pointer, which must belong to this launch.
  GameObject* p = GameObject::create("GameplayPrices");
  p->setActive(false);
  prices = p->addComponent<GameplayPrices>();
  prices->costOfStartingGamePlay.defaultValue.stepIndexStorage = PrefsId(bundle, "RunPriceStep");
  configurePrices(*prices);
  p->setActive(true);
  frames(2);
}

void EnergyTest::relaunch(double closedSeconds) {
  frames(2);
  // The old engine goes first: launch assigns a new one, which would otherwise be built while the
  // old one still lives.
  engine_.reset();
  clock.advance(closedSeconds);
  launch();
}

void EnergyTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

}  // namespace energytest
