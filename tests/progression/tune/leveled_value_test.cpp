// Leveled values of an item over the timer store and a coin commodity: the ladder, paying and
// waiting for a step, a step under way across a restart, and the developer switches.
#include <gtest/gtest.h>

#include <cmath>

#include "../timed/TimedFixture.h"
#include "contracts/DebugActions.h"
#include "economy/items/LeveledValueItem.h"
#include "engine/json/JSON.h"
#include "gameplay/GameplayContracts.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Drives one leveled value of an owned item against a coin balance and the timer store. The item's
// state sits in a JSON root record that the fixture keeps, so making the item again over the same
// root stands for a relaunch, and a fresh root for a new start. Tests start a step, move time with
// play or frames, then compare the level, the coins, the change count and what was stored.
JSONNode parse(const char* text) {
  auto doc = JSONNode::parse(text);
  EXPECT_TRUE(doc) << text;
  return doc ? *doc : JSONNode::object();
}

// Three levels (1.0, 1.2, 1.5); the steps cost 10 and 20 coins and take 60 and 120 seconds.
const char* const kSpring = R"({"id": "pogo", "Type": "LeveledValueItem", "leveledValues": [
  {"id": "spring", "title": "Spring", "values": [1.0, 1.2, 1.5], "valueLabels": ["Soft", "Firm", "Hard"],
   "prices": [{"target": {"name": "Coins", "type": "Commodity"}, "amount": 10},
              {"target": {"name": "Coins", "type": "Commodity"}, "amount": 20}],
   "timers": [{"duration": 60, "skipPrice": {"target": {"name": "Coins", "type": "Commodity"}, "amount": 5}},
              {"duration": 120}]}]})";

class LeveledValueTest : public timedtest::TimedTest {
protected:
  void SetUp() override {
    TimedTest::SetUp();
    coins->add(100, false, false);
    root = JSONNode::object();
    makeItem();
  }
  // The owned item around the kept root record, as an inventory makes it at each launch.
  void makeItem() {
    JSONNode record = parse(kSpring);
    prototype = std::dynamic_pointer_cast<LeveledValueItem>(LeveledValueItem::createPrototype(record));
    // The item writes its level and timer ID into this same root, which is how the tests read them
    // back after the item has been replaced.
    item = std::dynamic_pointer_cast<LeveledValueItem>(prototype->createUnique(root));
    value = item->getLeveledValue("spring");
    ASSERT_TRUE(value);
    // Counts level changes. The count is not cleared here, so it runs on across a relaunch unless
    // a test resets it.
    changes = value->changedCallback.addListener([this](LeveledValue*) { ++changed; });
  }
  // Gives -1 when no number is stored, which keeps a missing level apart from a stored level 0.
  int storedLevel() const { return root.get("state").get("spring").isNumber() ? root.get("state").get("spring").intValue() : -1; }

  JSONNode root;
  std::shared_ptr<LeveledValueItem> prototype, item;
  LeveledValue* value = nullptr;
  Subscription changes;
  int changed = 0;
};

TEST_F(LeveledValueTest, TheLadderReadsByLevelUpToItsTop) {
  EXPECT_FLOAT_EQ(value->_value(), 1.0f);
  EXPECT_FLOAT_EQ(value->_nextValue(), 1.2f);
  // The level already held counts as progress: the first of three values gives 1/3, not 0.
  EXPECT_FLOAT_EQ(value->_progression(), 1.0f / 3.0f);
  EXPECT_EQ(value->_valueLabel(), "Soft");
  ASSERT_TRUE(value->startUpgrade());
  ASSERT_TRUE(value->runningTimer->skip());  // 5 coins
  frames(2);
  EXPECT_FLOAT_EQ(value->_value(), 1.2f);
  ASSERT_TRUE(value->startUpgrade());
  // One second past the second step's 120, so that its countdown has surely ended.
  play(121);
  EXPECT_FLOAT_EQ(value->_value(), 1.5f);
  // At the top there is no next value and 0 is reported; the next price is null in the same way.
  EXPECT_FLOAT_EQ(value->_nextValue(), 0.0f);
  EXPECT_TRUE(value->_isFullyUpgraded());
  EXPECT_EQ(value->getNextUpgradePrice(), nullptr);
  EXPECT_FALSE(value->startUpgrade());
  EXPECT_EQ(value->_valueLabel(), "Hard");
  EXPECT_FLOAT_EQ(coins->amount, 100 - 10 - 5 - 20);
  EXPECT_EQ(changed, 2);
}

TEST_F(LeveledValueTest, AStepPaysAtOnceAndRaisesTheLevelOnlyWhenItsCountdownEnds) {
  ASSERT_TRUE(value->startUpgrade());
  EXPECT_FLOAT_EQ(coins->amount, 90);
  EXPECT_TRUE(item->hasRunningLeveledValues());
  EXPECT_FALSE(value->startUpgrade()) << "a second start while the step runs";
  // Still 90: the refused second start must not charge another 10.
  EXPECT_FLOAT_EQ(coins->amount, 90);
  play(59);
  EXPECT_EQ(value->valueIndex, 0);
  EXPECT_EQ(changed, 0);
  // 59 + 2 = 61 seconds, just past the step's 60; at 59 the level had to be unchanged.
  play(2);
  EXPECT_EQ(value->valueIndex, 1);
  EXPECT_EQ(storedLevel(), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(item->hasRunningLeveledValues());
  EXPECT_FALSE(root.get("state").has("LeveledValue_spring_TimerID"));
  // A long further wait shows that the ended step is not reported a second time.
  play(200);
  EXPECT_EQ(changed, 1);
}

TEST_F(LeveledValueTest, OnlyAnEndedOrSkippedStepRaisesTheLevel) {
  struct Case {
    const char* how;
    int level;
  };
  const Case cases[] = {{"ended", 1}, {"skipped", 1}, {"cancelled", 0}};
  for (const Case& c : cases) {
    // Each case gets an empty root, so it starts at level 0 with no step under way. The coins do
    // carry over from case to case, and the 100 from SetUp cover every purchase here.
    root = JSONNode::object();
    makeItem();
    changed = 0;
    ASSERT_TRUE(value->startUpgrade()) << c.how;
    std::string how = c.how;
    if (how == "ended") play(61);
    if (how == "skipped") value->runningTimer->skip();
    if (how == "cancelled") value->runningTimer->cancel();
    frames(2);
    EXPECT_EQ(value->valueIndex, c.level) << c.how;
    // The expected level doubles as the expected change count: a step from 0 to 1 is one change, a
    // cancel is none.
    EXPECT_EQ(changed, c.level) << c.how;
    EXPECT_EQ(value->runningTimer, nullptr) << c.how;
    EXPECT_FALSE(root.get("state").has("LeveledValue_spring_TimerID")) << c.how;
  }
  // After a cancel the same step can be bought again, and runs its own full countdown.
  ASSERT_TRUE(value->startUpgrade());
  play(30);
  EXPECT_EQ(value->valueIndex, 0);
  play(31);
  EXPECT_EQ(value->valueIndex, 1);
}

TEST_F(LeveledValueTest, AStepUnderWaySurvivesARestartAndEndsOnce) {
  ASSERT_TRUE(value->startUpgrade());
  play(10);
  // The subscription is dropped before the item whose value it listens to.
  changes.reset();
  item.reset();
  relaunch(20);  // closed for 20 s: 30 s of the step are left
  // The same root is used again, so the new item finds its running step through the stored timer
  // ID.
  makeItem();
  EXPECT_EQ(value->valueIndex, 0);
  ASSERT_TRUE(value->runningTimer);
  // The store read the step before the coins existed: the step's own skip price serves.
  EXPECT_TRUE(value->runningTimer->_canBeSkipped());
  // Of the 30 seconds left this uses 20; the next 15 go past the end.
  play(20);
  EXPECT_EQ(value->valueIndex, 0);
  play(15);
  EXPECT_EQ(value->valueIndex, 1);
  EXPECT_EQ(changed, 1);
  play(120);
  EXPECT_EQ(changed, 1);
  // The step was paid once, at its start: 100 - 10 = 90. Taking it up again after the relaunch
  // costs nothing.
  EXPECT_FLOAT_EQ(coins->amount, 90);
}

TEST_F(LeveledValueTest, AStepThatCannotBePaidIsRefused) {
  // Leaves 5 coins against a price of 10. The refusal must then leave no trace: no timer, no coins
  // taken and no stored timer ID.
  coins->dec(95, false);
  EXPECT_FALSE(value->startUpgrade());
  EXPECT_EQ(value->runningTimer, nullptr);
  EXPECT_FLOAT_EQ(coins->amount, 5);
  EXPECT_FALSE(root.get("state").has("LeveledValue_spring_TimerID"));
}

TEST_F(LeveledValueTest, ACatalogItemShowsItsDefaultLevelAndNeverWrites) {
  JSONNode record = parse(kSpring);
  record.get("leveledValues").at(0).set("defaultValueIndex", 1);
  // Taken after the default level is set and before the prototype is made, so any write by the
  // prototype would show in the comparison.
  const std::string before = record.toJSON();
  auto catalog = std::dynamic_pointer_cast<LeveledValueItem>(LeveledValueItem::createPrototype(record));
  LeveledValue* v = catalog->getLeveledValue("spring");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->valueIndex, 1);
  EXPECT_FLOAT_EQ(v->_value(), 1.2f);
  // A prototype has no stored state behind it; its level 1 comes from the record's default, giving
  // values[1] = 1.2.
  EXPECT_EQ(v->storage, nullptr);
  EXPECT_EQ(record.toJSON(), before);
}

TEST_F(LeveledValueTest, NumbersOutOfReasonAreReplacedWhereRead) {
  // Must exist before makeItem, since the warning is logged while the stored level is read.
  LogCapture log;
  root = parse(R"({"state": {"spring": 7}})");
  makeItem();
  EXPECT_EQ(value->valueIndex, 2) << "a stored level beyond the ladder is its top";
  EXPECT_TRUE(log.contains(LogLevel::Warning, "stored level 7"));

  JSONNode record = parse(kSpring);
  // Edits through v reach record itself, which is then handed to createPrototype.
  JSONNode v = record.get("leveledValues").at(0);
  // The middle value is text instead of a number; the test asks only that a finite number takes
  // its place.
  v.set("values", parse(R"([1.0, "nan", 1.5])"));
  v.set("defaultValueIndex", -3);
  v.get("prices").at(0).set("amount", -10);
  auto odd = std::dynamic_pointer_cast<LeveledValueItem>(LeveledValueItem::createPrototype(record));
  LeveledValue* l = odd->getLeveledValue("spring");
  EXPECT_EQ(l->valueIndex, 0);
  EXPECT_TRUE(std::isfinite(l->values[1]));
  // A negative price does not sell the step for nothing.
  auto owned = std::dynamic_pointer_cast<LeveledValueItem>(odd->createUnique(JSONNode::object()));
  EXPECT_FALSE(owned->getLeveledValue("spring")->startUpgrade());
  EXPECT_FLOAT_EQ(coins->amount, 100);
}

TEST_F(LeveledValueTest, TheDebugSwitchesForceWhatValuesReportNotTheirLevels) {
  DebugActionsContract debug;
  using Answer = contracts::DebugActions::LeveledValues;
  struct Case {
    Answer answer;
    float value;
  };
  // The stored level is 1, whose own value is 1.2, so each forced answer can be told from it.
  // NORMAL does not mean the value of the current level: it gives 1.0 here, as MIN does.
  const Case cases[] = {{Answer::NORMAL, 1.0f}, {Answer::MAX, 1.5f}, {Answer::MIN, 1.0f}};
  root = parse(R"({"state": {"spring": 1}})");
  makeItem();
  for (const Case& c : cases) {
    debug.forceLeveledValues(c.answer);
    EXPECT_FLOAT_EQ(value->_value(), c.value) << int(c.answer);
    EXPECT_EQ(value->valueIndex, 1);
  }
  // Exactly one holds: MIN after MAX is not MAX.
  EXPECT_FALSE(LeveledValue::ALWAYS_RETURN_MAX);
  debug.makeUpgradesFree();
  ASSERT_TRUE(value->startUpgrade());
  // With free upgrades a few frames are enough for the step from 1 to 2, in place of its 120
  // seconds and 20 coins.
  frames(2);
  EXPECT_EQ(value->valueIndex, 2);
  EXPECT_FLOAT_EQ(coins->amount, 100);
  // These switches are static and outlive the fixture; left on, they would change the values and
  // prices seen by later tests in the same process.
  LeveledValue::ALWAYS_RETURN_NORMAL = LeveledValue::ALWAYS_RETURN_MAX = LeveledValue::ALWAYS_RETURN_MIN = false;
  LeveledValue::FREE_IMMEDIATE_UPGRADES = false;
}

}  // namespace
