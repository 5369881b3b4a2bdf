/*
 * Runs each statistics test on a virtual clock with emptied preferences, so time moves only when a
 * test moves it. The engine reads the clock through a plain pointer, so the clock is made first
 * and destroyed last. Launches within one test share the preferences, which are emptied only
 * around the test.
 */
#include "StatsFixture.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "engine/services/Services.h"

namespace statstest {

using namespace engine;

void StatsTest::SetUp() {
  Prefs::deleteAll();
  Services::install({});
  // The zone is read through the fixture at each call, so a test may change zoneOffset after
  // SetUp. TearDown must remove the function before the fixture goes.
  DateTime::setLocalZone([this](int64_t) { return zoneOffset; });
  clock = std::make_unique<VirtualClock>(1.0 / 60.0, std::chrono::system_clock::time_point(std::chrono::seconds(kStartUnix)));
  engine_ = std::make_unique<Engine>(clock.get());
  scene = SceneManager::createScene("StatsTest");
  engine_->step();
}

void StatsTest::TearDown() {
  engine_.reset();
  clock.reset();
  DateTime::setLocalZone(nullptr);
  Services::install({});
  Prefs::deleteAll();
}

GameplayStats* StatsTest::launch() {
  statsObject = GameObject::create("GameplayStats");
  // Kept inactive until the storage settings and custom keys are set, because the stored document
  // is read on awake.
  statsObject->setActive(false);
  auto* stats = statsObject->addComponent<GameplayStats>();
  stats->storageName = "TestGameplayStats";
  stats->localStorageType = JSONComponent::LocalStorageType::PREFS;
  stats->readOnAwake = true;
  using P = GameplayStats::PersistencyType;
  for (auto [key, p] : {std::pair{"allTime", P::Persistent}, {"today", P::Daily}, {"thisLaunch", P::Session}}) {
    GameplayStats::CustomGameplayStatDef def;
    def.key = key;
    def.persistency = p;
    stats->customStatKeys.push_back(def);
  }
  statsObject->setActive(true);
  return stats;
}

void StatsTest::quitLaunch() {
  if (statsObject) Object::destroyImmediate(statsObject);
  statsObject = nullptr;
}

void StatsTest::advance(double seconds) {
  clock->advance(seconds);
  engine_->step();
}

}  // namespace statstest
