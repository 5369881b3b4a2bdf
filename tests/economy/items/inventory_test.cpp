/*
 * Checks inventories whose items are made from catalog prototypes, together with the filters,
 * activators and sets that work on them. An inventory reads its stored document when it is
 * created, so a test stores documents first and makes the catalog before the inventory. Changes
 * only mark the inventory as changed; the write comes with a later frame, which is why tests step
 * a frame before they look at the stored document. Preferences outlive a relaunch, but scene
 * objects do not, so catalogs and inventories are then made anew.
 */
#include "economy/inventory/InventorySet.h"
#include "economy/inventory/ItemFilter.h"
#include "economy/inventory/ItemsActivator.h"
#include "economy/containers/ItemContainer.h"
#include "economy/items/ItemsFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "framework/core/Version.h"

using namespace engine;

namespace itemstest {

// The limits cover each kind: a positive maxAmount is a cap, 0 forbids adding and a negative one
// sets no cap. Both -1 and -5 are here because they differ when missing items are counted: dog
// counts, fox does not. Pets without availableFromLevel belong to level 1.
const char* const kPets = R"(
  {"id": "cat", "maxAmount": 1, "availableFromLevel": 2},
  {"id": "dog", "maxAmount": -1},
  {"id": "fox", "maxAmount": -5, "availableFromLevel": 2},
  {"id": "owl", "maxAmount": 0},
  {"id": "bee", "maxAmount": 2})";

class InventoryTest : public ItemsTest {
protected:
  void SetUp() override {
    ItemsTest::SetUp();
    pets = makeCatalog("Pets", catalogOf(kPets));
  }
  // Gives the catalog's shared prototype, not a held item. Inventory::add makes a unique item from
  // it and returns that one, so tests keep the returned item when they want to change state.
  ItemPtr proto(const char* id) { return pets->getItemWithId(id); }
  // Belongs to the current scene; after relaunch() it must be assigned again before proto() is
  // used.
  Catalog* pets = nullptr;
};

TEST_F(InventoryTest, MaxAmountLimitsAdding) {
  struct Case {
    const char* id;
    int addable;  // of 4 tries
  };
  const Case cases[] = {{"cat", 1}, {"dog", 4}, {"fox", 4}, {"owl", 0}, {"bee", 2}};
  Inventory* inv = makeInventory("Inv", pets);
  for (const Case& c : cases) {
    int added = 0;
    for (int i = 0; i < 4; ++i) added += inv->add(proto(c.id)) ? 1 : 0;
    EXPECT_EQ(added, c.addable) << c.id;
    EXPECT_EQ(inv->getAmountOfItemsWithId(c.id), c.addable) << c.id;
    // Asked after the four tries, so it is true only for pets without a cap. For bee, two adds
    // succeed, two are refused and no room is left.
    EXPECT_EQ(inv->couldBeAdded(proto(c.id).get()), c.addable == 4) << c.id;
  }
}

TEST_F(InventoryTest, AddingAnInstanceIsRefused) {
  Inventory* inv = makeInventory("Inv", pets);
  ItemPtr dog = inv->add(proto("dog"));
  LogCapture log;
  EXPECT_FALSE(inv->add(dog));
  EXPECT_TRUE(log.contains(LogLevel::Error, "Implement move of item to another inventory"));
  // The item list and its JSON records must stay in step, so a refused add may touch neither.
  EXPECT_EQ(inv->Length(), 1u);
  EXPECT_EQ(inv->jsonItems.size(), 1u);
}

TEST_F(InventoryTest, EventsAndWritesFollowEveryChange) {
  Inventory* inv = makeInventory("Inv", pets);
  std::vector<std::string> seen;
  inv->callOnItemAdded.addPermanentListener([&](ItemPtr i) { seen.push_back("+" + i->_idOrEmpty()); });
  inv->callOnItemRemoved.addPermanentListener([&](ItemPtr i) { seen.push_back("-" + i->_idOrEmpty()); });
  inv->inventoryChangedNotification.addPermanentListener([&] { seen.push_back("changed"); });
  ItemPtr dog = inv->add(proto("dog"));
  frames(1);
  EXPECT_FALSE(inv->changed);
  // Editing the state announces nothing by itself; reportStateChange() is what marks the
  // inventory, and without it the new level would not cause a write.
  dog->_state()->setInt("level", 2);
  dog->reportStateChange();
  EXPECT_TRUE(inv->changed);
  frames(1);
  EXPECT_EQ(storedDocument("Inv").get("items").at(0).get("state").get("level").intValue(), 2);
  inv->removeOneItemWith("dog");
  // The general notification comes before the specific one, so a listener to "changed" runs ahead
  // of the added or removed event. The single "changed" in the middle is the reported level.
  EXPECT_EQ(seen, (std::vector<std::string>{"changed", "+dog", "changed", "changed", "-dog"}));
  // A removed item no longer reports to the inventory.
  frames(1);
  dog->reportStateChange();
  EXPECT_FALSE(inv->changed);
  EXPECT_EQ(storedDocument("Inv").get("items").size(), 0u);
}

// A read-back gives new items from the stored records: what was changed and not written is
// gone, and only the new items report to the inventory.
TEST_F(InventoryTest, ReadingBackReplacesTheHeldItems) {
  Inventory* inv = makeInventory("Inv", pets);
  ItemPtr dog = inv->add(proto("dog"));
  inv->add(proto("bee"));
  dog->_state()->setInt("level", 2);
  // Writes level 2. The 5 set next stays in memory only, so the read-back must bring the 2 again.
  frames(1);
  dog->_state()->setInt("level", 5);
  int changes = 0;
  inv->inventoryChangedNotification.addPermanentListener([&] { ++changes; });

  inv->readFromLocalStorage();
  ASSERT_EQ(inv->Length(), 2u);
  ItemPtr again = inv->getItemWithId("dog");
  ASSERT_TRUE(again);
  EXPECT_NE(again, dog);
  EXPECT_EQ(again->_uniqueId(), dog->_uniqueId());
  EXPECT_EQ(again->_state()->getInt("level"), 2);
  // The new item must share its JSON node with the inventory's record; with a copy, later state
  // changes would not reach the document that is written.
  EXPECT_TRUE(inv->jsonItems.at(0).sameNode(again->_root()->json));
  EXPECT_EQ(inv->getItemWithId("bee"), inv->items[1]);
  EXPECT_FALSE(inv->changed);
  EXPECT_EQ(changes, 0) << "reading announces nothing";

  dog->reportStateChange();
  EXPECT_EQ(changes, 0) << "an item of the old set no longer reports";
  EXPECT_FALSE(inv->changed);
  // Two items with one report each give exactly two changes, so every new item is connected once.
  for (const ItemPtr& item : inv->items) item->reportStateChange();
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(inv->changed);

  // Items may outlive their inventory: one destroyed (its memory not yet gone) hears nothing.
  Object::destroyImmediate(inv->gameObject());
  again->reportStateChange();
  EXPECT_EQ(changes, 2);
  frames(1);
  // Reports once more after a frame has passed since the destruction, so the item must not depend
  // on the inventory's memory at all.
  again->reportStateChange();
  EXPECT_EQ(changes, 2);
}

// The order is: stored id if held, then the first default that is held, then the first default
// added from the catalog. With dog and bee held and cat stored, cat is not held, so the defaults
// cat, bee, dog give bee, and nothing is added. Only the first default is ever added: when it is
// the unknown yak, dog is not tried.
TEST_F(InventoryTest, ActiveItemResolution) {
  struct Case {
    const char* name;
    const char* held;      // ids held, comma-free list of single letters: c(at) d(og) b(ee)
    const char* stored;    // stored selection, or null
    std::vector<std::string> defaults;
    bool addDefault;
    const char* expected;  // id of the active item, null for none
    int heldAfter;
  };
  const Case cases[] = {
      {"stored id wins", "cdb", "bee", {"cat"}, true, "bee", 3},
      {"stored id not held falls to defaults", "db", "cat", {"cat", "bee", "dog"}, true, "bee", 2},
      {"defaults in their order", "cdb", nullptr, {"owl", "dog", "cat"}, true, "dog", 3},
      {"first default taken from the catalog", "b", nullptr, {"cat", "dog"}, true, "cat", 2},
      {"no adding when switched off", "b", nullptr, {"cat"}, false, nullptr, 1},
      {"no defaults", "b", nullptr, {}, true, nullptr, 1},
      {"first default unknown", "", nullptr, {"yak", "dog"}, true, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the selection and items of the case before. The pets catalog was read in SetUp and
    // stays usable without its stored document.
    Prefs::deleteAll();
    Inventory* inv = makeInventory(c.name, pets, [&](Inventory& i) {
      i.defaultIds = c.defaults;
      i.addDefaultItemIfNotFound = c.addDefault;
    });
    for (const char* h = c.held; *h; ++h) inv->add(proto(*h == 'c' ? "cat" : *h == 'd' ? "dog" : "bee"));
    // Written straight to the preferences, because the setters accept only held items and one case
    // needs a stored id that is not held.
    if (c.stored) Prefs::setString(inv->getActiveItemPersistenceKey(), c.stored);
    int events = 0;
    inv->onActiveItemChanged.addPermanentListener([&](ItemPtr) { ++events; });
    ItemPtr active = inv->_activeItem();
    if (c.expected) {
      ASSERT_TRUE(active);
      EXPECT_EQ(active->_id(), c.expected);
      EXPECT_TRUE(active->_isUnique());
    } else {
      EXPECT_FALSE(active);
    }
    EXPECT_EQ(inv->Length(), size_t(c.heldAfter));
    // The first read may have added a default; the second must find that item instead of adding
    // another.
    EXPECT_EQ(inv->_activeItem(), active) << "a second read gives the same item";
    EXPECT_EQ(inv->Length(), size_t(c.heldAfter));
    EXPECT_EQ(events, 0) << "resolving announces nothing";
    // "-" stands for an absent key, so a default that was merely resolved is told apart from a
    // stored choice.
    EXPECT_EQ(Prefs::getString(inv->getActiveItemPersistenceKey(), "-"), c.stored ? c.stored : "-")
        << "resolving stores nothing";
  }
}

TEST_F(InventoryTest, SettingTheActiveItemStoresAndAnnounces) {
  Inventory* inv = makeInventory("PetInventory", pets, [](Inventory& i) { i.defaultIds = {"dog"}; });
  EXPECT_EQ(inv->getActiveItemPersistenceKey(), "PetInventory_SELECTION");
  std::vector<ItemPtr> announced;
  inv->onActiveItemChanged.addPermanentListener([&](ItemPtr i) { announced.push_back(i); });
  // The flag says whether an item not held may be added from the catalog. Without it the call is
  // refused, and the single announcement counted below shows that the refusal was silent.
  EXPECT_FALSE(inv->setActiveItemWithId("bee", false));
  ItemPtr bee = inv->setActiveItemWithId("bee", true);
  ASSERT_TRUE(bee);
  EXPECT_EQ(Prefs::getString("PetInventory_SELECTION"), "bee");
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], bee);
  ItemPtr dog = inv->add(proto("dog"));
  inv->setActiveItemWithoutCallback(dog);
  EXPECT_EQ(announced.size(), 1u);
  EXPECT_EQ(Prefs::getString("PetInventory_SELECTION"), "dog");

  relaunch();
  // An empty text stores nothing, so the catalog reads the document that SetUp left in the
  // preferences.
  pets = makeCatalog("Pets", "");
  // The default is now bee, so dog can come only from the stored selection, and only if the
  // inventory has read dog back as held.
  inv = makeInventory("PetInventory", pets, [](Inventory& i) { i.defaultIds = {"bee"}; });
  ASSERT_TRUE(inv->_activeItem());
  EXPECT_EQ(inv->_activeItem()->_id(), "dog");
}

// Applies when the catalog has loaded and still does not know the id. Of the three records only
// UID 1 becomes an item; the others are logged, and the next write leaves them out.
TEST_F(InventoryTest, RecordOfAnUnknownIdIsDroppedAtTheNextWrite) {
  storeDocument("Inv", R"({"items": [{"state": {}, "UID": "1", "id": "dog"}, {"state": {}, "UID": "2", "id": "yak"},
                          {"state": {}, "UID": "3"}]})");
  LogCapture log;
  Inventory* inv = makeInventory("Inv", pets);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Item with ID not found: yak/Inv/Pets"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "Item does not have ID field: "));
  ASSERT_EQ(inv->Length(), 1u);
  // Reading does not mark the inventory as changed, so an add is needed to bring about the write.
  inv->add(proto("dog"));
  frames(1);
  JSONNode stored = storedDocument("Inv").get("items");
  // The old dog and the new one; yak and the record without an id are gone.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored.at(0).get("UID").stringValue(), "1");
}

// A missing catalog must not cost the player the items it defines.
TEST_F(InventoryTest, StoredRecordsSurviveACatalogThatFailedToRead) {
  storeDocument("Inv", R"({"items": [{"state": {"level": 4}, "UID": "1", "id": "dog"},
                                     {"state": {}, "UID": "2", "id": "cat"}]})");
  struct Case {
    const char* name;
    bool withCatalog;
  };
  for (const Case& c : {Case{"catalog not stored", true}, Case{"no catalog at all", false}}) {
    SCOPED_TRACE(c.name);
    relaunch();
    pets = makeCatalog("Pets", "");
    Catalog* broken = c.withCatalog ? makeCatalog("Missing", "") : nullptr;
    if (broken) {
      EXPECT_FALSE(broken->_loaded());
    }
    Inventory* inv = makeInventory("Inv", broken);
    EXPECT_EQ(inv->Length(), 0u);
    EXPECT_EQ(inv->_keptRecordCount(), 2u);
    inv->setAsChanged();
    inv->add(proto("bee"));  // an item of another catalog still goes in
    frames(1);
    JSONNode stored = storedDocument("Inv").get("items");
    // The two kept records come first in their old order, followed by the new bee.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored.at(0).get("UID").stringValue(), "1");
    EXPECT_EQ(stored.at(0).get("state").get("level").intValue(), 4);
    // Bee must be gone from the stored document before the next relaunch, or the following pass
    // would start with three records instead of two.
    inv->removeOneItemWith("bee");
    frames(1);
  }
  relaunch();
  pets = makeCatalog("Pets", "");
  Inventory* inv = makeInventory("Inv", pets);
  ASSERT_EQ(inv->Length(), 2u);
  EXPECT_EQ(inv->getItemWithId("dog")->_state()->getInt("level"), 4);
  // With the catalog back, both records have become items again, so none is left aside.
  EXPECT_EQ(inv->_keptRecordCount(), 0u);
}

// Counts ids, not copies: an id counts once while the inventory can take more of it. Here b is for
// LITE, "full" in lower case matches no edition, and e at -2 never counts, which leaves a, c and
// f.
TEST_F(InventoryTest, MissingItemAmountCountsWhatCanStillBeObtained) {
  storeDocument("Editions", catalogOf(R"({"id": "a"}, {"id": "b", "versionLimit": "LITE"},
      {"id": "c", "versionLimit": "FULL", "maxAmount": 1}, {"id": "d", "versionLimit": "full"},
      {"id": "e", "maxAmount": -2}, {"id": "f", "maxAmount": 2})"));
  Catalog* editions = makeCatalog("Editions", "");
  Inventory* inv = makeInventory("Inv", editions);
  EXPECT_EQ(inv->getMissingItemAmount(), 3) << "a, c, f in a FULL build";
  inv->add(editions->getItemWithId("c"));
  inv->add(editions->getItemWithId("f"));
  // One c reaches its limit of 1 and drops out, while one f of 2 still leaves room: a and f
  // remain.
  EXPECT_EQ(inv->getMissingItemAmount(), 2);
  inv->limitItemsToVersion = false;
  EXPECT_EQ(inv->getMissingItemAmount(), 4) << "a, b, d, f";
  inv->limitItemsToVersion = true;
  // Until this object exists the count goes by FULL. The edition is looked up at each count, so
  // the inventory needs no new setup.
  make<Version>("Version", [](Version& v) { v.content = Version::Content::LITE; });
  EXPECT_EQ(inv->getMissingItemAmount(), 3) << "a, b, f in a LITE build";
  EXPECT_EQ(inv->getMissingItemAmount(pets), 3) << "cat, dog, bee of the other catalog; fox at -5 never counts";
}

TEST(ItemFilters, PassWhatTheyMatch) {
  JSONNode record = *JSONNode::parse(R"({"id": "pet_cat"})");
  // The prototype has an id but no UID; a and b share its id and differ only by UID. That lets the
  // table separate filters on the kind from filters on the single item.
  auto prototype = Item::createPrototype(record);
  ItemPtr a = prototype->createUnique(*JSONNode::parse(R"({"UID": "u1"})"));
  ItemPtr b = prototype->createUnique(*JSONNode::parse(R"({"UID": "u2"})"));
  auto idEq = [](std::string e, bool inv) {
    auto f = std::make_shared<IdEqualsItemFilter>();
    f->equals = e;
    f->inverse = inv;
    return f;
  };
  auto prefix = [](std::string e, bool inv) {
    auto f = std::make_shared<IdPrefixItemFilter>();
    f->startsWith = e;
    f->inverse = inv;
    return f;
  };
  auto uid = [](std::string e, bool inv) {
    auto f = std::make_shared<UniqueIdEqualsItemFilter>();
    f->equals = e;
    f->inverse = inv;
    return f;
  };
  // An empty criterion passes everything, even when inverted. A UID filter with a value rejects
  // the prototype both ways, since it has no UID to compare. EqualsItemFilter with false wants the
  // very same item, so a fails against b; with true an item also passes against its prototype.
  struct Case {
    std::shared_ptr<ItemFilter> filter;
    bool prototypePasses, aPasses;
  };
  const Case cases[] = {
      {idEq("", true), true, true},
      {idEq("pet_cat", false), true, true},
      {idEq("pet_cat", true), false, false},
      {idEq("pet_dog", true), true, true},
      {prefix("pet_", false), true, true},
      {prefix("pet_", true), false, false},
      {prefix("", true), true, true},
      {uid("u1", false), false, true},
      {uid("u1", true), false, false},
      {uid("", true), true, true},
      {std::make_shared<EqualsItemFilter>(b, false), false, false},
      {std::make_shared<EqualsItemFilter>(a, false), false, true},
      {std::make_shared<EqualsItemFilter>(prototype, true), true, true},
      {std::make_shared<ItemFilters>(), true, true},
  };
  int i = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(c.filter->passItem(prototype.get()), c.prototypePasses) << "case " << i;
    EXPECT_EQ(c.filter->passItem(a.get()), c.aPasses) << "case " << i;
    ++i;
  }
  // All filters in the list must pass: both items have the prefix, but only b has the UID u2. An
  // empty list, as after clearAll(), passes everything.
  ItemFilters all;
  all.add(prefix("pet_", false));
  all.add(uid("u2", false));
  EXPECT_FALSE(all.passItem(a.get()));
  EXPECT_TRUE(all.passItem(b.get()));
  all.clearAll();
  EXPECT_TRUE(all.passItem(a.get()));
  // The built-in filters combine in the same way: the prefix fits pet_cat, the id does not, so the
  // item is rejected.
  DefaultItemFilters screen;
  screen.idPrefixFilter.startsWith = "pet_";
  screen.idEqualsFilter.equals = "pet_dog";
  EXPECT_FALSE(screen.passItem(a.get()));
}

TEST_F(InventoryTest, ActivatorPairResolvesAndStores) {
  Inventory* inv = makeInventory("Inv", pets);
  auto* activator = make<ItemsActivator>("Activator", [&](ItemsActivator& a) {
    ItemsActivator::ActiveItemType pair;
    pair.catalog = Ref<Catalog>(pets);
    pair.inventory = Ref<Inventory>(inv);
    pair.addDefaultIfNotFound = true;
    pair.persistenceKey = "ActivePet";
    pair.defaultIds = {"bee", "dog"};
    a.itemTypes.push_back(pair);
    // Keeps the activator from resolving at its start, so the first lookup below is the one that
    // adds the default.
    a.checkOnStart = false;
  });
  ItemPtr first = activator->getActiveItemForInventory(inv);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->_id(), "bee");
  EXPECT_TRUE(first->_isUnique()) << "the freshly added default";
  EXPECT_EQ(inv->Length(), 1u);
  EXPECT_EQ(activator->getActiveItemForCatalog(pets), first);
  // Adding a default does not make it the player's choice; the key is written only when an item is
  // set as active.
  EXPECT_FALSE(Prefs::hasKey("ActivePet"));

  LogCapture log;
  // A prototype whose id is not held is refused and logged, even though the pair may add defaults.
  EXPECT_FALSE(activator->setActiveItemForInventory(inv, proto("cat"))) << "not held";
  EXPECT_TRUE(log.contains("FIX: Could not set cat as active Item for Inv and Pets"));
  ItemPtr cat = inv->add(proto("cat"));
  EXPECT_TRUE(activator->setActiveItem(cat));
  EXPECT_EQ(Prefs::getString("ActivePet"), "cat");
  // The default stays bee while cat is the active item; the two lookups are independent.
  EXPECT_EQ(activator->getDefaultItemForInventory(inv)->_id(), "bee");
  EXPECT_FALSE(activator->getActiveItemForInventory(nullptr));
}

TEST_F(InventoryTest, InventorySetWrapsLevelItemsInContainers) {
  storeDocument("Hats", catalogOf(R"({"id": "cap", "availableFromLevel": 2}, {"id": "crown", "availableFromLevel": 3})"));
  Catalog* hats = makeCatalog("Hats", "");
  Inventory* petInv = makeInventory("PetInv", pets);
  Inventory* hatInv = makeInventory("HatInv", hats);
  auto* set = make<InventorySet>("Set", [&](InventorySet& s) {
    s.inventories = {Ref<Inventory>(petInv), Ref<Inventory>(hatInv)};
  });
  std::vector<std::string> ids;
  // The level must match exactly: crown at 3 is left out, and so are the level 1 pets. Results
  // follow the order of the set's inventories, then that of each catalog.
  for (const ItemPtr& i : set->getCatalogItemsForLevel(2)) ids.push_back(i->_idOrEmpty());
  EXPECT_EQ(ids, (std::vector<std::string>{"cat", "fox", "cap"}));
  auto containers = set->getCatalogItemsInContainersForLevel(2);
  ASSERT_EQ(containers.size(), 3u);
  EXPECT_EQ(containers[2]->_item(), hats->getItemWithId("cap"));
  // Each container aims at the inventory paired with its item's catalog, so a hat added from it
  // cannot end up among the pets.
  EXPECT_EQ(containers[2]->targetInventory.get(), hatInv);
  // Adds through the container into petInv; one cat fills its limit, which the container then
  // reports.
  ASSERT_TRUE(containers[0]->addToTarget());
  EXPECT_TRUE(containers[0]->hasMaxAmountOfItems()) << "cat has maxAmount 1";
  EXPECT_EQ(set->getCatalogItemsForLevel(1).size(), 3u) << "dog, owl and bee by the default level";
  EXPECT_TRUE(set->getCatalogItemsForLevel(4).empty());
}

}  // namespace itemstest
