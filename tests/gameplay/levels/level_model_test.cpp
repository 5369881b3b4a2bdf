// The level model: states that only rise, the rule vocabulary, the sort order and the refresh.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "economy/init/ContentFullUnlocker.h"
#include "engine/core/Log.h"
#include "framework/core/Version.h"

namespace leveltest {
namespace {

// Base for tests of the model without any scene load. build() writes a catalog and starts a
// manager, hold() puts a state straight into the inventory, and level() looks a level up by id.
// The lookup is repeated after every rebuild, because BuildLevels makes the list anew and a
// pointer from before must not be used.
class LevelModel : public LevelTest {
protected:
  // A manager whose rules never hold, so that only the tests move the states.
  void build(const std::vector<LevelRecord>& records, const std::string& owning = "0") {
    writeCatalog(records);
    makeManager([&](LevelManager& m) {
      m.loadFirstLevelOnStart = false;
      m.defaultOwningCondition = owning;
    });
    // The manager starts in this frame and refreshes the levels once, so the rules given to
    // build() have already been applied when it returns.
    frames(1);
  }
  // Puts the level's item in the inventory with the state stored, and rebuilds the model.
  void hold(const std::string& id, LevelState state) {
    ItemPtr item = inventory->add(catalog->getItemWithId(id));
    ASSERT_TRUE(item);
    // Writes the number into the item directly, past Level::State: no event is raised and the rule
    // against lowering a state does not apply. The model learns of it through the rebuild that
    // follows.
    item->_state()->setInt(Level::STATE_KEY, int(state));
    manager->BuildLevels();
  }
  Level* level(const std::string& id) { return manager->GetLevelForId(id); }
  std::vector<std::string> ids(const std::vector<Level*>& levels) {
    std::vector<std::string> out;
    for (Level* l : levels) out.push_back(l->Id());
    return out;
  }
};

// Sets one state on a fresh level per row and compares four things: the state read back, the
// analytics events, the state events and what the inventory stores.
TEST_F(LevelModel, StatesOnlyRiseExceptPassedToOwned) {
  struct Case {
    const char* name;
    std::optional<LevelState> held;  // none: only in the catalog
    LevelState set;
    LevelState expected;
    int analyticsEvents;
    int stateEvents;
  };
  // A level outside the inventory can be passed, which adds its item, but UNLOCKED is not kept
  // there: both events are raised and the level still reads LOCKED. The step from passed to owned
  // is the opposite: the stored state changes and no event is raised.
  const Case cases[] = {
      {"catalog level passed", std::nullopt, LevelState::PASSED, LevelState::PASSED, 1, 1},
      {"catalog level unlocked stays locked", std::nullopt, LevelState::UNLOCKED, LevelState::LOCKED, 1, 1},
      {"locked raised to owned", LevelState::LOCKED, LevelState::OWNED, LevelState::OWNED, 1, 1},
      {"unlocked raised to passed", LevelState::UNLOCKED, LevelState::PASSED, LevelState::PASSED, 1, 1},
      {"owned not lowered to unlocked", LevelState::OWNED, LevelState::UNLOCKED, LevelState::OWNED, 0, 0},
      {"owned set again", LevelState::OWNED, LevelState::OWNED, LevelState::OWNED, 0, 0},
      {"passed not lowered to unlocked", LevelState::PASSED, LevelState::UNLOCKED, LevelState::PASSED, 0, 0},
      {"passed back to owned silently", LevelState::PASSED, LevelState::OWNED, LevelState::OWNED, 0, 0},
  };
  // These two levels serve only to get a manager going; each row then replaces the catalog with a
  // single level, "lv0", "lv1" and so on.
  build({{"a"}, {"b"}});
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string id = "lv" + std::to_string(i++);
    // Each case gets a fresh level of its own.
    writeCatalog({{id}});
    catalog->reload();
    if (c.held) hold(id, *c.held);
    else manager->BuildLevels();
    Level* l = level(id);
    ASSERT_TRUE(l);
    // Drops what the preparation of the row reported, so that the count belongs to the one state
    // write below.
    analytics.events.clear();
    int stateEvents = 0;
    LevelState seenNew{}, seenOld{};
    // The listener refers to locals of this pass of the loop. Its handle is reset right after the
    // state write, so that a later row does not call into variables that no longer exist.
    auto listener = manager->levelStateChangedEvent.addListener([&](Level*, LevelState n, LevelState o) {
      ++stateEvents;
      seenNew = n;
      seenOld = o;
    });
    LevelState before = l->State();
    l->State(c.set);
    listener.reset();
    EXPECT_EQ(l->State(), c.expected);
    EXPECT_EQ(int(analytics.events.size()), c.analyticsEvents);
    if (c.analyticsEvents) {
      // The event is named after the state asked for, not the one reached: the second row reports
      // LevelStateChangedTo_UNLOCKED for a level that stays locked.
      EXPECT_EQ(analytics.events[0].name, "LevelStateChangedTo_" + std::string(levelStateName(c.set)));
      EXPECT_EQ(analytics.events[0].params, (engine::AnalyticsParams{{"level", id}}));
    }
    EXPECT_EQ(stateEvents, c.stateEvents);
    if (stateEvents) {
      EXPECT_EQ(seenNew, c.set);
      EXPECT_EQ(seenOld, before);
    }
    // What the level reads is what the inventory stores.
    ItemPtr held = inventory->getItemWithId(id);
    // Holds for the second row alone, where the write must not have added an item. In the others
    // the level and the inventory have to share one item object, not two equal ones.
    if (c.expected == LevelState::LOCKED && !c.held) {
      EXPECT_FALSE(held);
    } else {
      ASSERT_TRUE(held);
      EXPECT_EQ(held.get(), l->item().get());
      // The fallback of -1 keeps a missing entry from passing as a stored 0.
      EXPECT_EQ(held->_state()->getInt(Level::STATE_KEY, -1), int(c.expected));
    }
  }
}

TEST_F(LevelModel, MovesAndStarsWriteTheItemState) {
  build({{"a"}, {"b"}});
  Level* a = level("a");
  // Level a is not in the inventory yet, so it has no item state to take the stars, and the call
  // has no effect.
  a->Stars(3);  // no state yet: nothing written
  EXPECT_EQ(a->Stars(), 0);
  a->OwnLevel();
  EXPECT_EQ(a->State(), LevelState::OWNED);
  int starEvents = 0;
  // Added after the first call to Stars, and the count of 1 below therefore belongs to Stars(2).
  manager->levelStarsChangedEvent.addPermanentListener([&](Level* l, int n) {
    EXPECT_EQ(l, a);
    EXPECT_EQ(n, 2);
    ++starEvents;
  });
  a->Stars(2);
  EXPECT_EQ(a->Stars(), 2);
  EXPECT_EQ(starEvents, 1);
  EXPECT_EQ(a->item()->_state()->getInt(Level::STARS_KEY), 2);
  a->PassLevel();
  EXPECT_TRUE(a->HasCompleted());
  // OwnLevel leaves a passed level as it is, unlike State(OWNED), which does take it back.
  // UnPassLevel is the named way down, and it stops at owned.
  a->OwnLevel();  // not a way down
  EXPECT_EQ(a->State(), LevelState::PASSED);
  a->UnPassLevel();
  EXPECT_EQ(a->State(), LevelState::OWNED);
  a->UnPassLevel();
  EXPECT_EQ(a->State(), LevelState::OWNED);
  // The stored item carries the state into a new model.
  manager->BuildLevels();
  EXPECT_EQ(level("a")->State(), LevelState::OWNED);
  EXPECT_EQ(level("a")->Stars(), 2);
  EXPECT_EQ(manager->GetTotalStars(), 2);
}

// Checks the sorted lists, then the place of each level among its neighbours, then the lookups by
// group and index.
TEST_F(LevelModel, SortOrderGroupsAndNeighbours) {
  build({{"a", "\"order\": 2"},
         {"b"},
         {"c", "\"order\": -1"},
         {"d", "\"order\": 2"},
         {"g1", "\"group\": \"bonus\", \"order\": 5"},
         {"g2", "\"group\": \"bonus\""},
         {"e", "\"group\": \"\""}});
  // A record without "order" counts as 0, and equal orders keep the catalog's sequence: c has -1,
  // then b, g2 and e with 0, then a and d with 2, then g1 with 5. Groups play no part in this
  // list.
  EXPECT_EQ(ids(manager->GetAllLevels()), (std::vector<std::string>{"c", "b", "g2", "e", "a", "d", "g1"}));
  EXPECT_EQ(ids(manager->GetLevelsForDefaultGroup()), (std::vector<std::string>{"c", "b", "e", "a", "d"}));
  EXPECT_EQ(ids(manager->GetLevelsForGroup("bonus")), (std::vector<std::string>{"g2", "g1"}));
  // An unknown group name gives the default group, not an empty list.
  EXPECT_EQ(ids(manager->GetLevelsForGroup("no such group")), ids(manager->GetLevelsForDefaultGroup()));

  struct Case {
    const char* id;
    int index;
    const char* previous;
    const char* next;
    int catalogIndex;
  };
  // Index and the neighbours are filled for the default group alone: g1 is second in its group and
  // still has index 0 and no previous level. The last column is the position in the catalog,
  // before sorting, so c is 0 in its group but 2 there.
  const Case cases[] = {{"c", 0, nullptr, "b", 2}, {"b", 1, "c", "e", 1}, {"e", 2, "b", "a", 6}, {"a", 3, "e", "d", 0},
                        {"d", 4, "a", nullptr, 3}, {"g2", 0, nullptr, nullptr, 5}, {"g1", 0, nullptr, nullptr, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Level* l = level(c.id);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Index, c.index);
    EXPECT_EQ(l->Previous ? l->Previous->Id() : "", c.previous ? c.previous : "");
    EXPECT_EQ(l->Next ? l->Next->Id() : "", c.next ? c.next : "");
    EXPECT_EQ(manager->GetLevelIndex(l), c.catalogIndex);
  }
  // A record without a group and one with an empty group name are told apart by Group(), yet both
  // are listed in the default group.
  EXPECT_FALSE(level("b")->Group().has_value());
  EXPECT_EQ(level("e")->Group().value_or("?"), "");
  EXPECT_EQ(level("e")->GroupOrDefault(), "default");
  // Counts within the sorted list of the group, so it finds g2 at 0 and would reach g1 at 1,
  // although the Index of both is 0. Past the end it gives null.
  EXPECT_EQ(manager->GetLevelForIndex("bonus", 0)->Id(), "g2");
  EXPECT_EQ(manager->GetLevelForIndex("default", 3)->Id(), "a");
  EXPECT_EQ(manager->GetLevelForIndex("default", 9), nullptr);
  EXPECT_EQ(manager->GetLevelIndex(nullptr), -1);
}

TEST_F(LevelModel, DuplicateIdsAreReportedAndLeftOut) {
  // Opened before build(), because the error is written while the level list is made.
  engine::LogCapture log;
  build({{"a"}, {"a", "\"order\": -3"}, {"b"}});
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "twice"));
  EXPECT_EQ(ids(manager->GetAllLevels()), (std::vector<std::string>{"a", "b"}));
}

TEST_F(LevelModel, GroupCacheFollowsStateWrites) {
  build({{"a"}, {"b"}, {"c"}});
  // The questions are asked once before any state is written, so an answer remembered from here
  // and not dropped by the writes would show up below as a instead of c.
  EXPECT_EQ(manager->FirstLockedLevel("default")->Id(), "a");
  EXPECT_EQ(manager->LastUnlockedLevel("default"), nullptr);
  EXPECT_EQ(manager->LastLevel("default")->Id(), "c");
  EXPECT_FALSE(manager->HasAllLevelsBeenUnlocked("default"));
  level("a")->PassLevel();
  level("b")->State(LevelState::OWNED);
  EXPECT_EQ(manager->FirstLockedLevel("default")->Id(), "c");
  // Owned counts as unlocked here, which makes b the last one; c has no item and reads as locked.
  EXPECT_EQ(manager->LastUnlockedLevel("default")->Id(), "b");
  EXPECT_FALSE(manager->HasAllLevelsBeenPassed());
  // Also has to reach c, which until now is only in the catalog.
  manager->SetAllLevelsPassed(true);
  EXPECT_TRUE(manager->HasAllLevelsBeenPassed());
  EXPECT_TRUE(manager->HasAllLevelsBeenUnlocked("default"));
  EXPECT_EQ(manager->FirstLockedLevel("default"), nullptr);
}

// Adds fixed states to the model: a is passed, b unlocked and g2 owned, while c and g1 are not
// held and read as locked. No frame runs after the states are stored, so no refresh can move them
// before a test evaluates its rule.
class LevelRules : public LevelModel {
protected:
  void SetUp() override {
    LevelModel::SetUp();
    build({{"a"}, {"b"}, {"c"}, {"g1", "\"group\": \"bonus\""}, {"g2", "\"group\": \"bonus\""}});
    hold("a", LevelState::PASSED);
    hold("b", LevelState::UNLOCKED);
    hold("g2", LevelState::OWNED);
  }
};

// Evaluates a rule for one level and compares the number it yields; the level functions answer 1
// or 0.
TEST_F(LevelRules, FunctionsAndConstants) {
  struct Case {
    const char* level;
    const char* rule;
    double expected;
  };
  // The named positions are negative, from -5 to -1, so they cannot collide with a list index,
  // which starts at 0. The fractions show truncation: 1.9 becomes 1, the unlocked b, where
  // rounding would give 2, the locked c. The large values lie just outside the int range, and one
  // that turned into index 0 would wrongly find the passed a.
  const Case cases[] = {
      {"a", "LevelIndexFirst", -5},
      {"a", "LevelIndexPrevious", -4},
      {"a", "LevelIndexNext", -3},
      {"a", "LevelIndexLast", -2},
      {"a", "LevelIndexCurrent", -1},
      {"a", "IsFirstLevel", 1},
      {"b", "IsFirstLevel", 0},
      {"g2", "IsFirstLevel", 1},  // other groups have no neighbours
      {"b", "LevelPassed(LevelIndexPrevious)", 1},
      {"c", "LevelPassed(LevelIndexPrevious)", 0},
      {"c", "LevelUnlocked(LevelIndexPrevious)", 1},
      {"a", "LevelUnlocked(LevelIndexPrevious)", 0},
      {"a", "LevelUnlocked(LevelIndexNext)", 1},
      {"a", "LevelOwned(LevelIndexNext)", 0},
      {"c", "LevelOwned(LevelIndexNext)", 0},  // the last level has no next
      {"b", "LevelUnlocked(LevelIndexCurrent)", 1},
      {"b", "LevelOwned(LevelIndexCurrent)", 0},
      {"c", "LevelPassed(LevelIndexFirst)", 1},
      {"c", "LevelUnlocked(LevelIndexLast)", 0},
      {"a", "LevelOwned(LevelIndexLast) || LevelPassed(0)", 1},
      {"c", "LevelUnlocked(1.9)", 1},   // truncated to index 1
      {"c", "LevelPassed(1.9)", 0},
      {"c", "LevelPassed(-0.5)", 1},    // truncated to index 0
      {"c", "LevelOwned(7)", 0},        // no such index
      // values no int holds name no level, like an unknown index (index 0 is passed)
      {"c", "LevelPassed(0/0)", 0},
      {"c", "LevelPassed(1/0)", 0},
      {"c", "LevelPassed(0-1/0)", 0},
      {"c", "LevelOwned(1e10)", 0},
      {"c", "LevelUnlocked(2147483648)", 0},
      {"c", "LevelUnlocked(0-2147483649)", 0},
      {"c", "LevelUnlocked(2147483647.5)", 0},
      {"c", "LevelPassed(LevelIndexPrevious) && IsFirstLevel", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + ": " + c.rule);
    EXPECT_DOUBLE_EQ(manager->EvaluateCondition(level(c.level), c.rule), c.expected);
  }
}

TEST_F(LevelRules, FunctionsWorkOnTheActiveGroup) {
  // The level handed in stays a of the default group, yet first, last and 0 are now looked up
  // among g1 and g2: the active group decides, not the level's own.
  manager->ActiveGroup("bonus");
  EXPECT_DOUBLE_EQ(manager->EvaluateCondition(level("a"), "LevelOwned(LevelIndexFirst)"), 0);  // g1
  EXPECT_DOUBLE_EQ(manager->EvaluateCondition(level("a"), "LevelOwned(LevelIndexLast)"), 1);   // g2
  EXPECT_DOUBLE_EQ(manager->EvaluateCondition(level("a"), "LevelOwned(0)"), 0);                 // g1
  // A group without levels stands for "default".
  manager->ActiveGroup("empty");
  EXPECT_DOUBLE_EQ(manager->EvaluateCondition(level("c"), "LevelPassed(LevelIndexFirst)"), 1);
}

TEST_F(LevelModel, FirstLevelRuleHoldsWithoutAnyLevel) {
  build({});
  // With no levels at all the first one counts as passed, while the current one does not; an empty
  // rule yields 0.
  EXPECT_DOUBLE_EQ(manager->EvaluateCondition(nullptr, "LevelPassed(LevelIndexFirst)"), 1);
  EXPECT_DOUBLE_EQ(manager->EvaluateCondition(nullptr, "LevelPassed(LevelIndexCurrent)"), 0);
  EXPECT_DOUBLE_EQ(manager->EvaluateCondition(nullptr, ""), 0);
}

TEST_F(LevelModel, RuleValuesThatHold) {
  struct Case {
    const char* rule;
    LevelState expected;
  };
  // A rule holds when its value is above zero: 0.000001 is enough, -3 is not, and an empty rule
  // counts as 0.
  const Case cases[] = {{"0.000001", LevelState::UNLOCKED}, {"-3", LevelState::LOCKED}, {"0", LevelState::LOCKED},
                        {"", LevelState::LOCKED}, {"2 > 1", LevelState::UNLOCKED}};
  build({{"a"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    writeCatalog({{"a", std::string("\"unlockCondition\": \"") + c.rule + "\""}});
    // The item from the previous row carries its rule and its state, so it is removed before the
    // changed catalog is read and a new item is added from it.
    inventory->removeOneItemWith("a");
    catalog->reload();
    // The level has to be held, even as locked: outside the inventory it could not keep UNLOCKED,
    // and the rows that hold would fail.
    hold("a", LevelState::LOCKED);
    level("a")->RefreshState();
    EXPECT_EQ(level("a")->State(), c.expected);
  }
}

TEST_F(LevelModel, MalformedRuleRaisesAndLeavesTheStateAlone) {
  // The refresh at start, inside build(), meets the same bad rule and does not raise it to the
  // test; only the direct calls below do.
  build({{"a", "\"owningCondition\": \"LevelOwned(\""}});
  EXPECT_THROW(manager->RefreshAllLevels(), ExpressionParser::ParseException);
  EXPECT_EQ(level("a")->State(), LevelState::LOCKED);
  // The running mark was cleared: a later refresh runs (and raises) again.
  EXPECT_THROW(manager->RefreshAllLevels(), ExpressionParser::ParseException);
}

// The debug unlocker refreshes the levels through the gameplay contract: a malformed rule is
// logged there as at every other refresh, and the game goes on with the levels passed.
TEST_F(LevelModel, FullUnlockSurvivesAMalformedRule) {
  build({{"a", "\"owningCondition\": \"LevelOwned(\""}, {"b"}});
  // The mode is set before the component wakes, and the unlocker is made after it, so that it
  // finds a debug version in place.
  make<Version>("Version", [](Version& v) { v.mode = Version::Mode::DEBUG; });
  ContentFullUnlocker* unlocker = make<ContentFullUnlocker>("Unlocker");
  bool unlocked = false;
  // The result is assigned inside the macro, which gives back no value of its own.
  EXPECT_NO_THROW(unlocked = unlocker->unlockAll());
  EXPECT_TRUE(unlocked);
  // The rule of a cannot be parsed, but passing the level does not depend on it.
  EXPECT_EQ(level("a")->State(), LevelState::PASSED);
  EXPECT_EQ(level("b")->State(), LevelState::PASSED);
}

TEST_F(LevelModel, DefaultOwningRuleRaisesAlongTheChain) {
  build({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}}, LevelManager::DefaultOwningRule);
  // Stored after the refresh at start, which is why the refresh is asked for again below.
  hold("b", LevelState::PASSED);
  hold("e", LevelState::OWNED);
  manager->RefreshAllLevels();
  struct Case {
    const char* id;
    LevelState expected;
  };
  // The rule looks one step to each side: c follows the passed b, and d stands before the owned e.
  // Level f follows e, which is owned but not passed, and has no next level, so it stays locked.
  const Case cases[] = {{"a", LevelState::OWNED},   // first level
                        {"b", LevelState::PASSED},
                        {"c", LevelState::OWNED},   // previous passed
                        {"d", LevelState::OWNED},   // next owned
                        {"e", LevelState::OWNED},
                        {"f", LevelState::LOCKED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(level(c.id)->State(), c.expected);
  }
}

TEST_F(LevelModel, RefreshEndsWhenAnUnlockRuleHoldsOutsideTheInventory) {
  // The level cannot keep UNLOCKED (its item is not held), so every pass would raise it again.
  build({{"a", "\"unlockCondition\": \"1\""}, {"b", "\"unlockCondition\": \"1\", \"owningCondition\": \"1\""}});
  // The refresh at start: b unlocked and owned in the first pass, so a second pass ran, which
  // changed nothing stored; a was raised once in each.
  EXPECT_EQ(level("a")->State(), LevelState::LOCKED);
  EXPECT_EQ(level("b")->State(), LevelState::OWNED);
  // Two raises of a, one per pass, and one of b on its way to owned.
  EXPECT_EQ(analytics.count("LevelStateChangedTo_UNLOCKED"), 3);
  EXPECT_EQ(analytics.count("LevelStateChangedTo_OWNED"), 1);
  // Each later refresh raises a once more, and ends.
  int stateEvents = 0;
  manager->levelStateChangedEvent.addPermanentListener([&](Level* l, LevelState, LevelState) {
    EXPECT_EQ(l->Id(), "a");
    ++stateEvents;
  });
  analytics.events.clear();
  manager->RefreshAllLevels();
  EXPECT_EQ(level("a")->State(), LevelState::LOCKED);
  // A single pass: the raise of a changes nothing that is stored, so it does not ask for another
  // pass. If it did, the refresh would not end.
  EXPECT_EQ(analytics.names(), std::vector<std::string>{"LevelStateChangedTo_UNLOCKED"});
  EXPECT_EQ(stateEvents, 1);
  EXPECT_FALSE(manager->anyLevelUnlocksChanged());
}

TEST_F(LevelModel, InventoryChangesRefreshInTheNextFrame) {
  build({{"a"}, {"b", "\"owningCondition\": \"LevelOwned(LevelIndexPrevious)\""}});
  int notifications = 0;
  // Added after the frame inside build(), so the refresh at start is not counted.
  manager->LevelListUpdateNotification().addPermanentListener([&] { ++notifications; });
  level("a")->OwnLevel();  // adds the item: the inventory announces the change
  EXPECT_TRUE(manager->needRefreshLevels());
  // The change only marks the levels for a refresh; b, whose rule depends on a, must not move
  // before the next frame.
  EXPECT_EQ(level("b")->State(), LevelState::LOCKED);
  frames(1);
  EXPECT_EQ(level("b")->State(), LevelState::OWNED);
  // b's own addition asked for one more refresh in the same frame.
  EXPECT_EQ(notifications, 2);
  // Both requests were used up within the frame, so nothing is left over for the next one.
  EXPECT_FALSE(manager->needRefreshLevels());
}

}  // namespace
}  // namespace leveltest
