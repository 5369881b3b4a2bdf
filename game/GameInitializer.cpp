#include "game/GameInitializer.h"

#include "economy/Commodity.h"
#include "economy/inventory/Inventory.h"
#include "economy/items/ItemModifier.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONComponent.h"
#include "framework/data/PrefsBundle.h"
#include "framework/time/Timers.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/stats/GameplayStats.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/powerups/Powerups.h"
#include "services/Analytics.h"
#include "services/WWWCache.h"

TW_REGISTER_AS(GameInitializer::CommodityInitializer, "GameInitializer.CommodityInitializer") {
  r.field("target", &GameInitializer::CommodityInitializer::target);
  r.field("maxAmount", &GameInitializer::CommodityInitializer::maxAmount);
  r.field("amount", &GameInitializer::CommodityInitializer::amount);
}

TW_REGISTER_AS(GameInitializer::ItemInitializer, "GameInitializer.ItemInitializer") {
  r.field("targetInventory", &GameInitializer::ItemInitializer::targetInventory);
  r.field("id", &GameInitializer::ItemInitializer::id);
  r.field("amount", &GameInitializer::ItemInitializer::amount);
}

TW_REGISTER(GameInitializer) {
  r.field("commodityInitializers", &GameInitializer::commodityInitializers);
  r.field("initialItems", &GameInitializer::initialItems);
  r.field("initialItemModifiers", &GameInitializer::initialItemModifiers);
  r.field("alwaysRecheckItems", &GameInitializer::alwaysRecheckItems);
  r.method("forceInitAndReload", &GameInitializer::forceInitAndReload);
  r.method("forceInitEverything", &GameInitializer::forceInitEverything);
  r.method("initCommodities", &GameInitializer::initCommodities);
  r.method("initItems", &GameInitializer::initItems);
  r.method("initItemModifiers", &GameInitializer::initItemModifiers);
}

void GameInitializer::CommodityInitializer::init() const {
  Commodity* c = target.get();
  if (!c) return;
  if (maxAmount > 0) c->setMaxAmount(maxAmount);
  // Exactly the starting amount, even above the maximum; a richer player keeps what he has.
  if (c->amount < amount) c->add(amount - c->amount, false, false);
}

void GameInitializer::ItemInitializer::init() const {
  Inventory* inventory = targetInventory.get();
  if (!inventory) return;
  Catalog* catalog = inventory->_referenceCatalog();
  ItemPtr prototype = catalog ? catalog->getItemWithId(id) : nullptr;
  if (!prototype) {
    engine::Log::error(engine::cat("Item with ID '", id, "' from ", catalog ? catalog->name() : std::string("no catalog"),
                                   " was not found!"));
    return;
  }
  for (int n = 0; n < amount; ++n) {
    if (inventory->getAmountOfItemsWithId(id) >= amount) break;
    ItemPtr added = inventory->add(prototype);
    if (!added) break;  // "maxAmount" refuses more
    if (auto* modifier = dynamic_cast<ItemModifier*>(added.get()); modifier && modifier->canBeApplied())
      modifier->applyToTargetItem();
  }
}

bool GameInitializer::isInitialized() { return engine::Prefs::getInt(INITIALIZED_KEY, 0) == 1; }

void GameInitializer::start() {
  if (!isInitialized()) {
    initCommodities();
    initItems();
    initItemModifiers();
    // The seeded documents and the mark go to disk in one transaction (with what the other
    // starts of this pass store): a start stopped before it seeds again, never half.
    JSONComponent::setAllAsChanged();
    engine::Prefs::setInt(INITIALIZED_KEY, 1);
    JSONComponent::writeAllChanged();
  } else {
    // A commodity whose stored document or amount was damaged (kept aside and logged by its
    // bundle) starts again from its first-run amount, so the game stays playable.
    for (const CommodityInitializer& c : commodityInitializers)
      if (Commodity* commodity = c.target.get())
        if (PrefsBundle* bundle = commodity->prefsId._targetBundle();
            (bundle && bundle->readDamaged) || commodity->storedDamaged)
          c.init();
    if (alwaysRecheckItems) {
      initItems();
      initItemModifiers();
    }
  }
}

void GameInitializer::initCommodities() {
  for (const CommodityInitializer& c : commodityInitializers) c.init();
}

void GameInitializer::initItems() {
  for (const ItemInitializer& i : initialItems) i.init();
}

void GameInitializer::initItemModifiers() {
  for (const ItemInitializer& i : initialItemModifiers) i.init();
}

void GameInitializer::forceInitEverything() {
  if (GameplayStats::hasInstance()) GameplayStats::i()->resetEverything(true);
  JSONComponent::clearAll(true);
  engine::Prefs::deleteAll();
  engine::Prefs::save();
  if (AchievementManager::hasInstance()) AchievementManager::i()->resetAllAchivements();
  if (Powerups::hasInstance()) Powerups::i()->forgetAll();
  if (Timers::hasInstance()) Timers::i()->clearAll();
  if (WWWCache::hasInstance()) WWWCache::i()->PurgeAll();
}

namespace {
// Game time stands still between the reset and the boot scene; it runs again once that has loaded.
void resumeTimeWhenBootLoads() {
  static engine::Subscription waiting;
  if (waiting) return;
  waiting = engine::SceneManager::sceneLoaded().addListener([](engine::Scene* scene) {
    if (!scene || scene->buildIndex() != 0) return;
    engine::Time::setTimeScale(1.0f);
    waiting.reset();  // its own listener: safe during the raise
  });
}
}  // namespace

void GameInitializer::forceInitAndReload() {
  forceInitEverything();
  if (Analytics::hasInstance()) Analytics::i()->customEvent("InitializeGame");
  if (LevelManager::hasInstance()) LevelManager::i()->UnloadLevel(nullptr);
  // Loaded over the next frames, so the caller (a button of the scene being replaced) returns
  // before its objects go.
  resumeTimeWhenBootLoads();
  engine::SceneManager::loadSceneAsync(0);
  engine::Time::setTimeScale(0.0f);
}
