// Mission templates, the JSON forms of missions and templates, and the stored mission states.
#include <algorithm>
#include <string>
#include <vector>

#include "MissionsFixture.h"
#include "engine/core/Log.h"
#include "framework/data/JSONTransfer.h"
#include "progression/missions/MissionTemplate.h"

namespace missionstest {
namespace {

using namespace engine;

// Two passes: the value goes to the nearest whole number, ties to the even one, then falls to a
// multiple of a step that grows with its size. So 10.6 becomes 11 and drops to 10, 11.5 ties to 12
// and stays, and 59 drops to 55 while 599 drops to 550. The step changes around 25: 26 gives 25,
// but 25 gives 24.
TEST(MissionTemplateRounding, ValuesRoundHalfToEvenThenDropToTheirStep) {
  struct Case {
    float x, out;
  } cases[] = {
      {6800, 6000}, {3550, 3500}, {3450, 3400}, {61.5f, 60}, {60.5f, 60}, {10.6f, 10}, {10.4f, 10},
      // Each step's lower edge and the value just below it.
      {6001, 6000}, {6999, 6000}, {5999, 5500}, {3501, 3500}, {3500, 3500}, {601, 600}, {599, 550},
      {351, 350},   {349, 340},   {61, 60},     {59, 55},     {26, 25},     {25, 24},   {11, 10},
      {10.5f, 10},  {11.5f, 12},  {2.5f, 2},    {3.5f, 4},    {0, 0},       {-7.5f, -8},
  };
  for (const Case& k : cases) EXPECT_EQ(MissionConditionTemplate::roundToStep(k.x), k.out) << k.x;
}

// The place in the range is the mean of difficulty and draw: 0.25 and 0.5 give 0.375, and 100 +
// 0.375 * 1000 is 475. Rounding comes after that, and inputs outside 0 to 1 end at a bound instead
// of past it.
TEST(MissionTemplateRounding, DifficultyAndDrawPlaceTheValueInTheRange) {
  MissionConditionTemplate t;
  t.key = "height";
  t.condition = ">=";
  t.minValue = 100;
  t.maxValue = 1100;
  struct Case {
    float d, r;
    bool round;
    float out;
  } cases[] = {
      {1, 1, true, 1100},   {0, 0, true, 100},     {1, 0, true, 600},  {0, 1, true, 600},
      {0.5f, 0.5f, false, 600}, {0.25f, 0.5f, false, 475}, {0.25f, 0.5f, true, 450},  // 475 on the step of 50
      {2, 2, true, 1100},   {-1, -1, true, 100},   // kept within the range
  };
  for (const Case& k : cases) {
    t.roundToInt = k.round;
    EXPECT_FLOAT_EQ(t.valueFor(k.d, k.r), k.out) << "d " << k.d << " r " << k.r << " round " << k.round;
  }
  // Rounding is off so that the raw value is compared with the bounds. With difficulty 1 the mean
  // runs from 0.5 to 1 as the draw goes from 0 to 1, hence 600 to 1100.
  t.roundToInt = false;
  for (float r : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
    MissionCondition c = t.generateNewCondition(1, [r] { return r; });
    EXPECT_GE(c.value, 600) << "with difficulty 1 the value lies in the upper half (r " << r << ")";
    EXPECT_LE(c.value, 1100);
    EXPECT_EQ(c.key, "height");
    EXPECT_EQ(c.condition, ">=");
  }
  // Without a draw of its own the template takes the shared generator's.
  t.minValue = t.maxValue = 42;
  // Equal bounds make the result independent of the random draw. Rounding is still off from above,
  // which matters because 42 need not lie on a step.
  EXPECT_FLOAT_EQ(t.generateNewCondition(0.5f).value, 42);
}

TEST_F(MissionsTest, GeneratedMissionFillsItsTextsAndCopiesTheTemplate) {
  MissionTemplate t;
  t.titleTemplate = "Climb ${height} m";
  t.descriptionTemplate = "Reach ${height} m with ${pickedUpCoins} coins, ${other} stays";
  t.icon = "sprites/missions/climb";
  t.level = 3;
  t.scene = "forest";
  t.reward = CommodityValue(stars, 4);
  t.skipPrice = CurrencyValue(coins, 12);
  MissionConditionTemplate height;
  height.key = "height";
  height.condition = ">=";
  height.minValue = 100;
  height.maxValue = 200;
  MissionConditionTemplate coinsTaken;
  coinsTaken.key = "pickedUpCoins";
  coinsTaken.condition = ">";
  coinsTaken.minValue = 10;
  coinsTaken.maxValue = 20;
  coinsTaken.roundToInt = false;
  t.conditionTemplates = {height, coinsTaken};

  // One draw per condition, in template order. Height gets (0.5 + 1) / 2 = 0.75 of the way from
  // 100 to 200, which is 175; the coins get (0.5 + 0.25) / 2 = 0.375 of the way from 10 to 20,
  // which is 13.75.
  std::vector<float> draws = {1.0f, 0.25f};
  size_t next = 0;
  // The test relies on the generator drawing twice: a further draw per mission would need another
  // entry in the list.
  std::shared_ptr<Mission> m = t.generateNewMission("TIMED_CHALLENGE_1", 0.5f, [&] { return draws[next++]; });
  ASSERT_TRUE(m);
  EXPECT_EQ(m->id, "TIMED_CHALLENGE_1");
  ASSERT_EQ(m->conditions.size(), 2u);
  EXPECT_EQ(m->conditions[0].key, "height");
  EXPECT_FLOAT_EQ(m->conditions[0].value, 170);  // 175 on the step of 10
  EXPECT_EQ(m->conditions[1].condition, ">");
  EXPECT_FLOAT_EQ(m->conditions[1].value, 13.75f);
  // A placeholder is filled from the generated condition with the same key, so the text shows the
  // 170 that the mission holds and not the unrounded 175.
  EXPECT_EQ(m->title, "Climb 170 m");
  // Texts show whole numbers even where the condition keeps its fraction: 13.75 reads 14. A name
  // that matches no condition key is left as written.
  EXPECT_EQ(m->description, "Reach 170 m with 14 coins, ${other} stays");
  EXPECT_EQ(m->icon, "sprites/missions/climb");
  EXPECT_EQ(m->level, 3);
  EXPECT_EQ(m->scene, "forest");
  EXPECT_EQ(m->reward._commodity(), stars);
  EXPECT_FLOAT_EQ(m->reward.amount, 4);
  EXPECT_EQ(m->skipPrice._commodity(), coins);
  t.reward.amount = 100;
  EXPECT_FLOAT_EQ(m->reward.amount, 4) << "the mission holds a copy";
  EXPECT_EQ(m->getState(), Mission::State::OPEN);
}

TEST_F(MissionsTest, JsonFormsKeepTheirKeys) {
  auto m = mission("M1", {condition("height", ">=", 150)}, 5, 10);
  m->icon = "sprites/m1";
  m->level = 2;
  m->scene = "forest";
  JSONNode json = JSONTransfer::objectToJSON(*m);
  std::vector<std::string> keys;
  for (const auto& [k, v] : json.members()) keys.push_back(k);
  // Sorting makes this a check of the set of names, not of the order in which members are written.
  // A newly serialised member of Mission fails here. The state is absent because it is stored
  // apart, in the prefs.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"conditions", "description", "icon", "id", "level", "reward", "scene",
                                            "skipPrice", "title"}));
  JSONNode c = json.get("conditions").at(0);
  EXPECT_EQ(c.size(), 3u) << c.toJSON();
  EXPECT_EQ(c.get("key").stringValue(), "height");
  EXPECT_EQ(c.get("condition").stringValue(), ">=");
  EXPECT_EQ(c.get("value").floatValue(), 150);

  // The checks below compare commodity pointers, so the references in the JSON must resolve to the
  // scene's own objects and not to copies.
  Mission back;
  JSONTransfer::JSONToObject(json, &back);
  EXPECT_EQ(back.id, "M1");
  EXPECT_EQ(back.title, "Title M1");
  EXPECT_EQ(back.icon, "sprites/m1");
  EXPECT_EQ(back.level, 2);
  EXPECT_EQ(back.scene, "forest");
  ASSERT_EQ(back.conditions.size(), 1u);
  EXPECT_EQ(back.conditions[0].condition, ">=");
  EXPECT_EQ(back.reward._commodity(), stars);
  EXPECT_FLOAT_EQ(back.reward.amount, 5);
  EXPECT_EQ(back.skipPrice._commodity(), coins);
  EXPECT_FLOAT_EQ(back.skipPrice.amount, 10);

  Mission bare;
  // Members absent from the JSON keep the defaults of a new object, so the level stays -1 and both
  // values stay unset.
  JSONTransfer::JSONToObject(*JSONNode::parse(R"({"id": "Bare", "conditions": []})"), &bare);
  EXPECT_EQ(bare.level, -1) << "any level";
  EXPECT_FALSE(bare._hasReward());
  EXPECT_FALSE(bare._hasSkipPrice());
  // A mission without reward or skip price is stored and read back as one (the challenges
  // store theirs so).
  LogCapture log;
  Mission bareAgain;
  JSONTransfer::JSONToObject(JSONTransfer::objectToJSON(bare), &bareAgain);
  // The first captured line is added to the failure text, behind a test for emptiness because
  // front() on an empty list is undefined.
  EXPECT_EQ(log.count(LogLevel::Error), 0) << (log.lines().empty() ? "" : log.lines().front().text);
  EXPECT_EQ(bareAgain.id, "Bare");
  EXPECT_FALSE(bareAgain._hasReward());

  MissionTemplate t;
  // The first condition leaves out roundToInt and the second sets it to false, so both the default
  // and an explicit value are covered.
  JSONTransfer::JSONToObject(*JSONNode::parse(R"({"titleTemplate": "Get ${coins}", "conditionTemplates": [
      {"key": "coins", "condition": ">=", "minValue": 10, "maxValue": 30},
      {"key": "height", "condition": "<", "minValue": 1.5, "maxValue": 2.5, "roundToInt": false}],
      "reward": {"target": {"name": "Stars", "type": "Commodity"}, "amount": 3}, "level": 4})"),
                             &t);
  EXPECT_EQ(t.titleTemplate, "Get ${coins}");
  ASSERT_EQ(t.conditionTemplates.size(), 2u);
  EXPECT_TRUE(t.conditionTemplates[0].roundToInt) << "rounded unless the JSON says otherwise";
  EXPECT_FALSE(t.conditionTemplates[1].roundToInt);
  EXPECT_FLOAT_EQ(t.conditionTemplates[1].maxValue, 2.5f);
  EXPECT_EQ(t.reward._commodity(), stars);
  EXPECT_EQ(t.level, 4);
  EXPECT_EQ(JSONTransfer::objectToJSON(t.conditionTemplates[1]).size(), 5u);
}

TEST_F(MissionsTest, StatesLiveInOneObjectByMissionId) {
  auto a = mission("A", {}), b = mission("B", {});
  EXPECT_EQ(a->getState(), Mission::State::OPEN) << "nothing stored reads open";
  a->setState(Mission::State::COMPLETED);
  EXPECT_TRUE(a->isCompleted());
  EXPECT_TRUE(a->isCompletedButNotRewarded());
  EXPECT_EQ(b->getState(), Mission::State::OPEN);
  b->setState(Mission::State::REWARDED);
  EXPECT_TRUE(b->isCompleted());
  EXPECT_FALSE(b->isCompletedButNotRewarded());
  // The whole object is compared, so a stray entry would fail too. COMPLETED is stored as 1 and
  // REWARDED as 2; as these numbers outlive a session, renumbering the enum would change the
  // meaning of stored states.
  EXPECT_TRUE(states().getJSONObject().deepEquals(*JSONNode::parse(R"({"A": 1, "B": 2})")))
      << states().getJSONObject().toJSON();

  // The store is written with its bundle and read back by a new mission of that id.
  frames(2);
  relaunch();
  // This mission is built by hand, so it needs both its id and the prefs id before its state can
  // be found.
  Mission again;
  again.id = "A";
  again.statePrefsId = states();
  EXPECT_EQ(again.getState(), Mission::State::COMPLETED);

  // Stored states that are no state read open, and say so.
  states().setJSONObject(*JSONNode::parse(R"({"A": 7, "B": "two", "C": -1})"));
  // The capture starts after the store is replaced, so its count covers the three reads: 7 is
  // above the known states, "two" is no number and -1 is below them.
  LogCapture log;
  for (const char* id : {"A", "B", "C"}) {
    again.id = id;
    EXPECT_EQ(again.getState(), Mission::State::OPEN) << id;
  }
  EXPECT_EQ(log.count(LogLevel::Error), 3);
}

TEST_F(MissionsTest, GivingTheRewardAddsItOnceAndRewards) {
  auto m = mission("Paid", {}, 5);
  // The mission goes from OPEN straight to REWARDED; it need not be set to COMPLETED first.
  m->giveReward();
  EXPECT_EQ(stars->amount, 5);
  EXPECT_EQ(m->getState(), Mission::State::REWARDED);
  auto none = mission("Free", {}, 0);
  // With an amount of zero the stars stay at 5 but the state still moves on, so such a mission
  // does not remain waiting for a reward.
  none->giveReward();
  EXPECT_EQ(stars->amount, 5);
  EXPECT_EQ(none->getState(), Mission::State::REWARDED) << "rewarded without a reward";
}

}  // namespace
}  // namespace missionstest
