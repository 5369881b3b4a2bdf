// First-run seeding, the re-check of starting items on later starts, and the full reset.
#include <gtest/gtest.h>

#include "../items/ItemsFixture.h"
#include "economy/init/ContentFullUnlocker.h"
#include "game/GameInitializer.h"
#include "economy/items/ItemModificationCatalog.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"

namespace itemstest {
namespace {

using namespace engine;

// Each member below is null until launch() runs, and launch() assigns all of them anew. After
// relaunch() has replaced the engine, a test must therefore call launch() again before it reads
// any of them.
class InitTest : public ItemsTest {
protected:
  // One launch of the app: the stored world, then the initializer's start.
  void launch(float coinsHeld = -1) {
    // relaunch() drops the bundle, so each launch makes a new one under the same storage name and
    // the amounts carry over through the preferences.
    if (!bundle_.get())
      bundle_ = Ref<PrefsBundle>(make<PrefsBundle>("Commodities", [](PrefsBundle& b) { b.storageName = "Commodities"; }));
    PrefsBundle* b = bundle_.get();
    energy = make<Commodity>("Energy", [b](Commodity& c) { c.prefsId = PrefsId(b, "Energy"); });
    coins = make<Commodity>("Coins", [b](Commodity& c) { c.prefsId = PrefsId(b, "Coins"); });
    // The negative default adds nothing and leaves the stored amount alone. A given amount goes in
    // before the initializer exists, so the initializer meets a player who already holds coins.
    if (coinsHeld >= 0) coins->add(coinsHeld, false, false);
    pets = makeCatalog("Pets", catalogOf(R"({"id": "wisp", "STATE_INIT": {"hat": "none"}}, {"id": "moth"})"));
    owned = makeInventory("PetInventory", pets);
    upgrades = makeCatalog<ItemModificationCatalog>("Upgrades", catalogOf(R"(
      {"id": "goldHat", "Type": "ItemModifier", "modifierTargetItemId": "wisp",
       "modifierTargetInventory": {"name": "PetInventory", "type": "Inventory"},
       "modifications": [{"type": "ADD", "key": "hat", "value": "gold"}]})"));
    ownedUpgrades = makeInventory("UpgradeInventory", upgrades);
    // Made last, because its entries refer to the commodities and inventories created above.
    init = make<GameInitializer>("GameInitializer", [&](GameInitializer& g) {
      GameInitializer::CommodityInitializer e;
      e.target = Ref<Commodity>(energy);
      e.maxAmount = 5;
      e.amount = 5;
      GameInitializer::CommodityInitializer c;
      c.target = Ref<Commodity>(coins);
      c.amount = 500;
      g.commodityInitializers = {e, c};
      GameInitializer::ItemInitializer wisp;
      wisp.targetInventory = Ref<Inventory>(owned);
      wisp.id = "wisp";
      GameInitializer::ItemInitializer missing;
      missing.targetInventory = Ref<Inventory>(owned);
      missing.id = "unicorn";
      // The unknown id stands first on purpose: if seeding stopped there, wisp would never arrive
      // and the first test would notice.
      g.initialItems = {missing, wisp};
      GameInitializer::ItemInitializer hat;
      hat.targetInventory = Ref<Inventory>(ownedUpgrades);
      hat.id = "goldHat";
      g.initialItemModifiers = {hat};
    });
    // Tests look at the seeded world only after these steps, not straight after creation.
    frames(2);
  }

  Commodity* energy = nullptr;
  Commodity* coins = nullptr;
  Catalog* pets = nullptr;
  Inventory* owned = nullptr;
  ItemModificationCatalog* upgrades = nullptr;
  Inventory* ownedUpgrades = nullptr;
  GameInitializer* init = nullptr;
};

TEST_F(InitTest, FirstRunSeedsEverythingAndStoresIt) {
  launch();
  EXPECT_TRUE(GameInitializer::isInitialized());
  EXPECT_FLOAT_EQ(energy->amount, 5);
  EXPECT_FLOAT_EQ(energy->maxAmount, 5);
  EXPECT_TRUE(energy->hasMaxLimit);
  EXPECT_FLOAT_EQ(coins->amount, 500) << "no maximum: the starting amount as given";
  ASSERT_EQ(owned->getAmountOfItemsWithId("wisp"), 1) << "a missing catalog id does not stop the others";
  EXPECT_EQ(owned->getItemWithId("wisp")->_state()->getString("hat", ""), "gold") << "the modifier applied at once";

  // The second launch builds all objects again, so the values checked below can only come from the
  // preferences.
  relaunch();
  launch();
  EXPECT_FLOAT_EQ(energy->amount, 5) << "read back from storage";
  EXPECT_EQ(owned->getAmountOfItemsWithId("wisp"), 1);
  EXPECT_EQ(owned->getItemWithId("wisp")->_state()->getString("hat", ""), "gold");
}

// A starting amount is a floor, not a gift on top: 100 held coins become 500 rather than 600, and
// 600 stay 600.
TEST_F(InitTest, StartingAmountsNeverTakeFromARicherPlayer) {
  struct Case {
    float held;
    float after;
  } cases[] = {{100, 500}, {600, 600}};
  for (const Case& c : cases) {
    // Without the wipe the second case would count as a later start, where commodities are not
    // seeded at all.
    Prefs::deleteAll();
    relaunch();
    launch(c.held);
    EXPECT_FLOAT_EQ(coins->amount, c.after) << c.held;
  }
}

TEST_F(InitTest, LaterStartsRestoreMissingStartingItemsOnly) {
  launch();
  EXPECT_TRUE(owned->removeOneItemWith("wisp"));
  // Leaves 5 - 3 = 2, a value that a second seeding would visibly turn back into 5.
  energy->dec(3, false);
  relaunch();
  launch();
  EXPECT_EQ(owned->getAmountOfItemsWithId("wisp"), 1) << "re-added";
  EXPECT_FLOAT_EQ(energy->amount, 2) << "commodities are seeded only once";
  EXPECT_EQ(ownedUpgrades->getAmountOfItemsWithId("goldHat"), 1) << "a held modifier is not added again";

  // Adding the catalog's own item makes a new instance each time, so the restored wisp plus these
  // two gives the 3 expected below.
  owned->add(pets->getItemWithId("wisp"));
  owned->add(pets->getItemWithId("wisp"));
  relaunch();
  launch();
  EXPECT_EQ(owned->getAmountOfItemsWithId("wisp"), 3) << "extra items are never removed";
}

TEST_F(InitTest, FullResetWipesStorageAndTheNextStartSeedsAgain) {
  launch();
  // A setting that belongs to no commodity or inventory shows that the reset clears the
  // preferences as a whole.
  Prefs::setInt("SomePlainSetting", 7);
  // Raises the coins to 1500. As starting amounts never lower a balance, the 500 after the next
  // start proves that the old amount was really gone.
  coins->add(1000, false, false);
  init->forceInitEverything();
  EXPECT_FALSE(GameInitializer::isInitialized());
  EXPECT_EQ(Prefs::getInt("SomePlainSetting", -1), -1);
  // The inventory in memory is emptied at once, without waiting for the next start.
  EXPECT_EQ(owned->Length(), 0u);
  relaunch();
  launch();
  EXPECT_FLOAT_EQ(coins->amount, 500);
  EXPECT_EQ(owned->getAmountOfItemsWithId("wisp"), 1);
}

TEST_F(InitTest, UnlockerIsRefusedWithoutDebugTools) {
  launch();
  ContentFullUnlocker* unlocker = make<ContentFullUnlocker>("Unlocker");
  unlocker->inventories = {Ref<Inventory>(owned)};
  // No Version object in the scene: a player build.
  EXPECT_FALSE(unlocker->unlockAll());
  // moth is in the catalog but is not a starting item, so only the unlocker could have added it.
  EXPECT_FALSE(owned->hasItemWithId("moth"));
}

}  // namespace
}  // namespace itemstest
