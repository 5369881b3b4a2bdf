// The collection sets: reading them from the set catalog (merged ids, parts that cannot be
// found or have a bad type, the levels raised and read again alike), the reward locks, rewards
// granted once through the opener, the "new" marks and the item unlocked last, the random
// outfit and the reset, and random rewards leaving locked ones out.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CollectionsFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "progression/rewards/RandomContainerSelector.h"

using namespace engine;

namespace collectionstest {

using Sets = std::vector<std::string>;

// Each case is a first launch followed by the single frame in which the manager starts and reads
// its sets.
TEST_F(CollectionsTest, ReadingTheSets) {
  struct Case {
    const char* name;
    Sets sets;
    std::vector<std::string> read;
    const char* logged;  // an error line of the reading, or null
  };
  // "Default" and "Required" parts share the required list, in the order of the record. A repeated
  // id keeps the place of its first record: "a" stays before "b" although its last parts are read
  // after b's.
  const Case cases[] = {
      {"the types",
       {set("a", {part("top_cap", "Default"), part("top_sunhat", "Reward"), part("pogo_gold", "Required")})},
       {"a: top_cap pogo_gold / top_sunhat"},
       nullptr},
      {"a second record of an id adds its parts to the first",
       {set("a", {part("top_cap", "Required")}), set("b", {part("pogo_gold", "Required")}),
        set("a", {part("top_sunhat", "Reward"), part("top_leaf", "Required")})},
       {"a: top_cap top_leaf / top_sunhat", "b: pogo_gold /"},
       nullptr},
      {"an item in no catalog of the named inventory",
       {set("a", {part("top_ghost", "Required"), part("top_cap", "Required")}),
        set("b", {part("top_cap", "Required", "PogoInventory"), part("pogo_gold", "Required", "PantsInventory")})},
       {"a: top_cap /", "b: /"},
       "KombuchaManager: Item with ID top_ghost could not be found from Source Inventories"},
      {"a record without a parts array is no set",
       {R"({"id": "lone", "parts": {"id": "top_cap"}})", R"({"id": "plain"})", set("a", {part("top_cap", "Required")})},
       {"a: top_cap /"},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The capture must exist before the launch to see the errors of the reading, and a fresh one
    // per case keeps an earlier case's error from counting here.
    LogCapture log;
    launch(c.sets);
    frames(1);
    EXPECT_EQ(describeSets(), c.read);
    // Three parts of the unfound-item case cannot be resolved, but only the line for top_ghost is
    // checked. Cases without an expected line must log no error at all.
    if (c.logged) EXPECT_TRUE(log.contains(LogLevel::Error, c.logged));
    else EXPECT_EQ(log.count(LogLevel::Error), 0);
  }
}

// A part whose type is none of the three names loses only itself: the set keeps its other
// parts, later sets are read and the start steps run (the marks, the first scan's rewards).
TEST_F(CollectionsTest, ABadTypeSkipsOnlyItsPart) {
  LogCapture log;
  // The bad type sits between two good parts in "a" and at the end of "c", so both the rest of a
  // set and the sets after it are covered. An empty type counts as bad too.
  launch({set("a", {part("top_cap", "Required"), part("pogo_gold", "Bonus"), part("top_leaf", "Required")}),
          set("b", {part("pogo_twig", "Reward")}), set("c", {part("top_crown", "Required"), part("pogo_classic", "")})},
         {"top_none", "top_cap"});
  frames(1);
  EXPECT_EQ(describeSets(), (std::vector<std::string>{"a: top_cap top_leaf /", "b: / pogo_twig", "c: top_crown /"}));
  EXPECT_TRUE(log.contains(LogLevel::Error, "set a, part pogo_gold has the type \"Bonus\""));
  EXPECT_TRUE(log.contains(LogLevel::Error, "set c, part pogo_classic has the type \"\""));
  // The fallback passed to getBool is true, so this holds only if the mark was really written as
  // false.
  EXPECT_FALSE(tops->items.front()->_state()->getBool("new", true)) << "the initial marks are set";
  EXPECT_EQ(manager->LastUnlockedItem(), std::nullopt);
  // Rewards come with the scan one frame after the start. Set "b" requires nothing, so it is
  // complete at once.
  frames(1);
  EXPECT_TRUE(owns("pogo_twig")) << "the scan after reading gives the all-reward set";
}

// The set's level is written into its parts' catalog records, only upwards, so reading the
// sets again (another manager on the same catalogs, or the next launch) finds the same levels.
TEST_F(CollectionsTest, LevelsAreRaisedAndReadAgainAlike) {
  LogCapture log;
  const Sets sets = {set("low", {part("top_cap", "Required"), part("top_crown", "Required")}, 3),
                     set("high", {part("top_leaf", "Required"), part("top_cap", "Required"), part("pogo_twig", "Reward")}, 4),
                     set("none", {part("pogo_gold", "Required")}, -2)};
  // top_cap is in sets of level 3 and 4 and ends at the higher one; top_leaf goes from 2 to 4,
  // while top_crown keeps its own 5. A reward is raised like a required part, so pogo_twig gets 4.
  // The -2 of "none" is read as 1, the level that top_none, named by no set, has as well.
  const std::map<std::string, int> expected = {{"top_cap", 4},  {"top_crown", 5}, {"top_leaf", 4},
                                               {"pogo_twig", 4}, {"pogo_gold", 1}, {"top_none", 1}};
  // Reads the levels from the catalog items themselves, since that is where the manager writes
  // them. Two items that no set names are left out; top_none stays in as the untouched example.
  auto levels = [this] {
    std::map<std::string, int> out;
    for (Catalog* c : {hats, pogos})
      for (const ItemPtr& item : c->items)
        if (item->_idOrEmpty() != "top_sunhat" && item->_idOrEmpty() != "pogo_classic")
          out[item->_idOrEmpty()] = item->_availableFromLevel();
    return out;
  };
  launch(sets);
  frames(1);
  EXPECT_EQ(levels(), expected);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "set none has the level -2; reading it as 1"));

  // Another manager reads the same, already raised catalog records.
  Object::destroy(manager->gameObject());
  // The frame lets the old manager go before the next one is made. Until the assignment below, the
  // fixture's manager pointer must not be used.
  frames(1);
  // Made without the fixture's build, so it has no reward message and does not fill announced;
  // only its reading matters here.
  manager = make<KombuchaManager>("Collections2", [this](KombuchaManager& m) {
    m.setCatalog = Ref<Catalog>(setCatalog);
    m.targetInventories = {Ref<Inventory>(tops), Ref<Inventory>(pogoInventory)};
  });
  frames(1);
  EXPECT_EQ(levels(), expected);
  EXPECT_EQ(describeSets(), (std::vector<std::string>{"low: top_cap top_crown /", "high: top_leaf top_cap / pogo_twig", "none: pogo_gold /"}));

  relaunch();
  frames(1);
  EXPECT_EQ(levels(), expected) << "a new launch reads the catalogs afresh and raises them again";
}

TEST_F(CollectionsTest, LockRules) {
  // top_sunhat is a reward of both sets and pogo_twig of the second alone, which shows whose
  // completeness decides when a reward is named twice.
  const Sets sets = {set("first", {part("top_cap", "Required"), part("top_sunhat", "Reward")}),
                     set("second", {part("pogo_gold", "Required"), part("top_sunhat", "Reward"), part("pogo_twig", "Reward")})};
  struct Case {
    const char* name;
    bool giveRewardItems;
    std::vector<std::string> owned;
    std::map<std::string, bool> locked;
  };
  // With only pogo_gold owned, "second" is complete and opens pogo_twig, but top_sunhat stays
  // locked because "first" still lacks top_cap. When the manager grants rewards itself,
  // completeness makes no difference to the lock. A required part such as top_cap is not locked
  // even when it is not owned.
  const Case cases[] = {
      {"granted by the manager: always locked", true, {}, {{"top_cap", false}, {"top_sunhat", true}, {"pogo_twig", true}}},
      {"granted, complete sets too", true, {"top_cap", "pogo_gold"}, {{"top_sunhat", true}, {"pogo_twig", true}}},
      {"not granted: locked until complete", false, {}, {{"top_cap", false}, {"top_sunhat", true}, {"pogo_twig", true}}},
      {"the first set naming a reward decides", false, {"pogo_gold"}, {{"top_sunhat", true}, {"pogo_twig", false}}},
      {"a complete first set unlocks", false, {"top_cap"}, {{"top_sunhat", false}, {"pogo_twig", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launch(sets, c.owned, [&](KombuchaManager& m) { m.giveRewardItems = c.giveRewardItems; });
    // Enough frames for the start and the scan after it, so the locks are checked after any
    // granting has had its turn.
    frames(3);
    for (const auto& [id, locked] : c.locked) EXPECT_EQ(manager->IsKombuLocked(*catalogItem(id)), locked) << id;
    if (!c.giveRewardItems) {
      EXPECT_FALSE(owns("top_sunhat") || owns("pogo_twig")) << "without giveRewardItems nothing is granted";
      EXPECT_TRUE(announced.empty());
    }
    EXPECT_EQ(manager->IsReward(*catalogItem("top_cap")), false);
    // Both sets list top_sunhat; the lookup answers with the first in reading order, the same set
    // that decides the lock.
    EXPECT_EQ(manager->GetSetOfReward(*catalogItem("top_sunhat")), manager->GetSetForID("first"));
  }
}

// Through the opener, with the manager's result box; each reward once: not again after it is
// taken away in the same run, nor at the next launch, and an owned reward is never doubled.
TEST_F(CollectionsTest, RewardsAreGrantedOnce) {
  // pogo_twig is a reward of both sets: "gift" hands it out at once, so it is already owned when
  // "cap" is completed later.
  launch({set("gift", {part("pogo_twig", "Reward")}),
          set("cap", {part("top_cap", "Required"), part("pogo_gold", "Required"), part("top_sunhat", "Reward"),
                      part("pogo_twig", "Reward")})});
  frames(1);
  EXPECT_FALSE(owns("pogo_twig")) << "the scan waits a frame after the start";
  frames(1);
  EXPECT_EQ(countOf("pogo_twig"), 1) << "an all-reward set is complete from the start";
  EXPECT_EQ(announced, std::vector<std::string>{"pogo_twig"});
  ASSERT_TRUE(box->isOpen());
  EXPECT_EQ(box->_shownView()->getFinalTitle(), "Set complete!");
  // The text is the message set in build, with ${name} replaced by the item's title, not its id.
  EXPECT_EQ(box->_shownView()->getFinalContent(), "The Twig pogo is yours.");

  // One of two required parts. The frames give a scan the time to run, so the missing reward is
  // not just a late one.
  give("top_cap");
  frames(2);
  EXPECT_FALSE(owns("top_sunhat")) << "incomplete";
  give("pogo_gold");
  frames(2);
  EXPECT_EQ(countOf("top_sunhat"), 1);
  EXPECT_EQ(countOf("pogo_twig"), 1) << "a reward already owned is not given again";
  EXPECT_EQ(announced, (std::vector<std::string>{"pogo_twig", "top_sunhat"}));

  // Taken away, a reward of a set rewarded in this run stays away.
  tops->removeOneItemWith("top_sunhat");
  // The set is still complete, so without a memory of rewarded sets these frames would bring the
  // reward back.
  frames(3);
  EXPECT_FALSE(owns("top_sunhat"));

  // That memory lasts only for the run. At the new start the stored inventories decide: pogo_twig
  // is there and top_sunhat is not, so only the latter is given. relaunch also empties announced,
  // which then holds this run's rewards alone.
  relaunch();
  frames(3);
  EXPECT_EQ(countOf("pogo_twig"), 1);
  EXPECT_TRUE(owns("top_sunhat")) << "the next launch gives what is missing once";
  EXPECT_EQ(announced, std::vector<std::string>{"top_sunhat"});
  // Both rewards are now in the stored inventories, so this start finds nothing to give.
  relaunch();
  frames(3);
  EXPECT_EQ(countOf("top_sunhat"), 1);
  EXPECT_EQ(countOf("pogo_twig"), 1);
  EXPECT_TRUE(announced.empty()) << "nothing is missing at the launch after";
}

TEST_F(CollectionsTest, NewMarksAndTheItemUnlockedLast) {
  // The order of the owned items matters: top_none and pogo_classic come first in their
  // inventories and so lose the "new" mark, while top_cap comes second and keeps it.
  launch({set("a", {part("top_cap", "Required"), part("top_leaf", "Required"), part("pogo_gold", "Required")})},
         {"top_none", "top_cap", "pogo_classic"});
  frames(1);
  // The pointer and the two references reach into the manager's own sets. They end with the
  // relaunch below, after which the set is fetched again.
  KombuchaManager::KombuSet* a = manager->GetSetForID("a");
  ASSERT_TRUE(a);
  KombuchaManager::KombuItem& cap = a->requiredItems[0];
  KombuchaManager::KombuItem& leaf = a->requiredItems[1];
  EXPECT_FALSE(tops->items.front()->_state()->getBool("new", true)) << "the first item of an inventory is not new";
  EXPECT_FALSE(pogoInventory->items.front()->_state()->getBool("new", true));
  EXPECT_TRUE(cap.IsNew()) << "an owned item without a mark is new";
  EXPECT_FALSE(leaf.IsNew()) << "an item not owned is not new";
  EXPECT_EQ(manager->LastUnlockedItem(), std::nullopt) << "what was owned at the start was not unlocked now";
  EXPECT_EQ(manager->unlockedItems(), (std::set<std::string>{"top_none", "top_cap", "pogo_classic"}));

  int changes = 0;
  // Only the hat inventory is watched, so the count tells whether a call on cap or leaf touched
  // it.
  Subscription watch = tops->inventoryChangedNotification.addListener([&changes] { ++changes; });
  // With an argument IsNew sets the mark, without one it reads it.
  cap.IsNew(false);
  EXPECT_FALSE(cap.IsNew());
  EXPECT_EQ(changes, 1) << "clearing the mark is a change of the inventory (it is stored)";
  leaf.IsNew(false);
  EXPECT_EQ(changes, 1) << "nothing to mark on an item not owned";

  give("top_leaf");
  give("pogo_gold");
  // No frame is run after the two gifts: the unlock is known at once. Only one id is kept, so
  // pogo_gold takes the place of top_leaf.
  EXPECT_EQ(manager->LastUnlockedItem(), std::optional<std::string>("pogo_gold")) << "the last one walked";
  EXPECT_TRUE(leaf.IsNew());
  // This forgets only the id; the "new" mark of the leaf stays and is found again after the
  // relaunch.
  manager->ClearLastUnlock();
  EXPECT_EQ(manager->LastUnlockedItem(), std::nullopt);

  relaunch();
  frames(1);
  EXPECT_FALSE(manager->GetSetForID("a")->requiredItems[0].IsNew()) << "the cleared mark was stored";
  EXPECT_TRUE(manager->GetSetForID("a")->requiredItems[1].IsNew());
}

TEST_F(CollectionsTest, RandomizeFollowsSpecialProbability) {
  struct Case {
    const char* name;
    const char* probability;  // of the first hat; null: none
    std::vector<std::string> hats;
    std::vector<double> shares;
    bool warned;
  };
  // The first hat gets its probability p and the others share the rest equally: 0.5 on the first
  // of three leaves 0.5 / 2 = 0.25 for each other. 0.25 on the first of four leaves 0.75 / 3 =
  // 0.25, the same as uniform. A value read as 0 counts as none, so two hats get 0.5 each, and a
  // single hat is always picked whatever its value.
  const Case cases[] = {
      {"none: uniform", nullptr, {"top_none", "top_cap", "top_leaf", "top_crown"}, {0.25, 0.25, 0.25, 0.25}, false},
      {"a quarter on the first of four", "0.25", {"top_none", "top_cap", "top_leaf", "top_crown"}, {0.25, 0.25, 0.25, 0.25}, false},
      {"a half on the first of three", "0.5", {"top_none", "top_cap", "top_leaf"}, {0.5, 0.25, 0.25}, false},
      {"always the first", "1", {"top_none", "top_cap", "top_leaf"}, {1, 0, 0}, false},
      {"one hat owned", "0.1", {"top_none"}, {1}, false},
      {"out of range reads as 0", "7", {"top_none", "top_cap"}, {0.5, 0.5}, true},
      {"too large for a float reads as 0", "1e60", {"top_none", "top_cap"}, {0.5, 0.5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The hats are given in this order, so the first name of the case is also the front item that
    // gets the probability.
    launch({}, c.hats);
    frames(1);
    // The first hat's record holds the probability under test.
    if (c.probability) {
      // Parsing the text gives the value the form it would have in a stored record, which also
      // lets 1e60 through as a number.
      auto value = JSONNode::parse(c.probability);
      ASSERT_TRUE(value);
      tops->items.front()->_data()._json().set("specialProbability", *value);
    }
    int randomized = 0;
    Subscription watch = manager->itemsRandomized.addListener([&randomized] { ++randomized; });
    // Started after the launch, so only warnings from the draws are counted.
    LogCapture log;
    // Nothing between here and the line that turns it on again can leave the test early, so later
    // cases do not stay silent.
    Log::setStderr(false);  // a warning per draw
    // A fixed seed makes the draws, and so the measured shares, the same on each run.
    Random::global().seed(11);
    std::map<std::string, int> picked;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
      manager->Randomize();
      picked[tops->_activeItem()->_idOrEmpty()]++;
    }
    Log::setStderr(true);
    EXPECT_EQ(randomized, draws);
    // For a share of 0.5 the standard error over 4000 draws is about 0.008, so 0.03 is more than
    // three times that and allows 1880 to 2120 picks. A hat never picked is created in the map
    // with 0.
    for (size_t i = 0; i < c.hats.size(); ++i)
      EXPECT_NEAR(picked[c.hats[i]] / double(draws), c.shares[i], 0.03) << c.hats[i];
    EXPECT_EQ(log.contains(LogLevel::Warning, "specialProbability"), c.warned);
    EXPECT_TRUE(pogoInventory->_activeItem() == nullptr) << "an inventory without items is left alone";
  }
}

TEST_F(CollectionsTest, ResetWearsTheFirstItems) {
  // The default hat top_none is not owned here, so the first item of the hats is top_cap.
  launch({}, {"top_cap", "top_leaf", "pogo_gold", "pogo_twig"});
  frames(1);
  // Both inventories wear something other than their first item, so a reset that did nothing would
  // be noticed.
  tops->setActiveItemWithId("top_leaf", false);
  pogoInventory->setActiveItemWithId("pogo_twig", false);
  int reset = 0;
  Subscription watch = manager->itemsReseted.addListener([&reset] { ++reset; });
  manager->Reset();
  EXPECT_EQ(tops->_activeItem()->_idOrEmpty(), "top_cap");
  EXPECT_EQ(pogoInventory->_activeItem()->_idOrEmpty(), "pogo_gold");
  // One notification for the whole reset, not one for each inventory.
  EXPECT_EQ(reset, 1);
}

// Random rewards with the rule's flag leave out the rewards that are still locked, and only
// those; without a manager in the scene nothing is locked.
TEST_F(CollectionsTest, RandomSelectionLeavesOutLockedRewards) {
  const Sets sets = {set("a", {part("top_cap", "Required"), part("top_sunhat", "Reward")})};
  struct Case {
    const char* name;
    bool manager, giveRewardItems, flag;
    std::vector<std::string> owned;
    std::vector<std::string> drawable;  // hats the rule turns into containers
  };
  // The expected hats stand in catalog order. top_crown is in each list although its level is 5
  // and nobody owns it: only the reward lock leaves an item out. With granting on, top_sunhat is
  // out even when its set is complete; with it off, completing the set brings it back.
  const Case cases[] = {
      {"flag off", true, true, false, {}, {"top_none", "top_cap", "top_leaf", "top_crown", "top_sunhat"}},
      {"granted by the set", true, true, true, {"top_cap"}, {"top_none", "top_cap", "top_leaf", "top_crown"}},
      {"not granted, set incomplete", true, false, true, {}, {"top_none", "top_cap", "top_leaf", "top_crown"}},
      {"not granted, set complete", true, false, true, {"top_cap"}, {"top_none", "top_cap", "top_leaf", "top_crown", "top_sunhat"}},
      {"no manager", false, true, true, {}, {"top_none", "top_cap", "top_leaf", "top_crown", "top_sunhat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launch(sets, c.owned, [&](KombuchaManager& m) { m.giveRewardItems = c.giveRewardItems; });
    // One frame is enough to read the sets and know the locks, and it stops before the scan that
    // would grant top_sunhat.
    frames(1);
    // launch always makes a manager, so this case removes it again. The check stops the test if it
    // is still registered, since its lock would then hide top_sunhat.
    if (!c.manager) {
      Object::destroy(manager->gameObject());
      frames(1);
      ASSERT_FALSE(KombuchaManager::hasInstance());
    }
    // The selector stands outside the scene and only its filling step is called, so no random draw
    // takes part in the result.
    RandomContainerSelector selector;
    auto rule = std::make_shared<RandomContainerSelector::FillItemsFrom>();
    rule->addAllItemsFrom = Ref<Catalog>(hats);
    rule->addAllCatalogItemsTo = Ref<Inventory>(tops);
    rule->excludeKombuLockedItems = c.flag;
    RandomContainerSelector::ContainerList list;
    selector.fillItemsFrom(*rule, list);
    std::vector<std::string> drawable;
    // Entries that are not item containers are skipped; the order of the rest is compared too.
    for (const auto& container : list)
      if (auto* item = dynamic_cast<ItemContainer*>(container.get())) drawable.push_back(item->itemId);
    EXPECT_EQ(drawable, c.drawable);
  }
}

}  // namespace collectionstest
