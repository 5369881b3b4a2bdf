// Mission conditions: where a condition reads its value, the operators, and the completion
// fraction a row shows.
#include <string>

#include "MissionsFixture.h"
#include "engine/core/Log.h"

namespace missionstest {
namespace {

using namespace engine;

TEST_F(MissionsTest, ConditionReadsResultsThenStatisticsAndNothingElse) {
  stats.values = {{"jumps", 7}, {"pickedUpCoins", 999}};
  JSONParamizerStatic run = results(R"({"height": 120.5, "pickedUpCoins": 30, "name": "Wisp", "flag": true})");
  struct Case {
    const char* key;
    const char* op;
    float target;
    bool withResults, met;
    float completion;
  } cases[] = {
      {"height", ">=", 100, true, true, 1},           // a float result
      {"pickedUpCoins", ">=", 60, true, false, 0.5f},  // an integer result, before the statistic of that name
      {"pickedUpCoins", ">=", 60, false, true, 1},     // without results the statistic counts
      {"name", "==", 0, true, true, 0},                // a text reads 0 (0 / 0 leaves the fraction)
      {"name", ">", 0, true, false, 0},
      {"flag", "<", 1, true, true, 0},                 // a Boolean reads 0
      {"jumps", ">=", 14, true, false, 0.5f},          // a custom statistic beside results
      {"ghost", ">=", 0, true, false, 0},              // neither: not met
      {"ghost", "<", 5, false, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.key << " " << k.op << " " << k.target << (k.withResults ? " with" : " without")
                                    << " results");
    MissionCondition c = condition(k.key, k.op, k.target);
    LogCapture log;
    EXPECT_EQ(c.isMet(k.withResults ? &run : nullptr), k.met);
    EXPECT_FLOAT_EQ(c.completion, k.completion);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  }
}

TEST_F(MissionsTest, SessionRealtimeCountsRealSecondsSinceStartWhenNothingElseHasTheKey) {
  frames(30);  // half a second of the virtual clock
  MissionCondition c = condition("session_realtime", ">=", 1);
  EXPECT_FALSE(c.isMet(nullptr));
  EXPECT_NEAR(c.completion, 0.5f, 0.05f);
  frames(40);
  EXPECT_TRUE(c.isMet(nullptr));
  EXPECT_FLOAT_EQ(c.completion, 1);
  JSONParamizerStatic run = results(R"({"session_realtime": 0})");
  EXPECT_FALSE(condition("session_realtime", ">=", 1).isMet(&run)) << "a result of that name comes first";
  stats.values["session_realtime"] = 0;
  EXPECT_FALSE(condition("session_realtime", ">=", 1).isMet(nullptr)) << "so does a statistic";
}

TEST_F(MissionsTest, ConditionOperators) {
  JSONParamizerStatic run = results(R"({"score": 50, "nothing": null})");
  stats.values["score"] = 50;
  struct Case {
    const char* op;
    const char* key;
    float target;
    bool withResults, met, invalid;
  } cases[] = {
      {"==", "score", 50, true, true, false},     {"=", "score", 50, true, true, false},
      {"==", "score", 49, true, false, false},    {"=", "score", 51, true, false, false},
      {">=", "score", 50, true, true, false},     {">=", "score", 51, true, false, false},
      {"<=", "score", 50, true, true, false},     {"<=", "score", 49, true, false, false},
      {">", "score", 49, true, true, false},      {">", "score", 50, true, false, false},
      {"<", "score", 51, true, true, false},      {"<", "score", 50, true, false, false},
      {"==null", "missing", 0, true, true, false}, {"==null", "score", 0, true, false, false},
      {"==null", "nothing", 0, true, true, false}, {"!=null", "score", 0, true, true, false},
      {"!=null", "missing", 0, true, false, false}, {"!=null", "nothing", 0, true, false, false},
      // Without results the presence tests have nothing to test and count as invalid.
      {"==null", "score", 0, false, false, true},  {"!=null", "score", 0, false, false, true},
      {"=>", "score", 50, true, false, true},      {"", "score", 50, true, false, true},
      {"!=", "score", 49, false, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "'" << k.op << "' " << k.key << " " << k.target
                                    << (k.withResults ? " with" : " without") << " results");
    MissionCondition c = condition(k.key, k.op, k.target);
    LogCapture log;
    EXPECT_EQ(c.isMet(k.withResults ? &run : nullptr), k.met);
    EXPECT_EQ(log.contains(LogLevel::Error, "Mission System: Invalid condition '" + std::string(k.op) + "', please change"),
              k.invalid);
    EXPECT_EQ(log.count(LogLevel::Error), k.invalid ? 1 : 0);
  }
}

TEST_F(MissionsTest, CompletionIsTheBestFractionReachedAndReadsAsWholePercent) {
  MissionCondition c = condition("height", ">=", 100);
  struct Step {
    const char* run;
    bool met;
    float completion;
    const char* shown;
  } steps[] = {
      {R"({"height": 40})", false, 0.4f, "40%"},
      {R"({"height": 20})", false, 0.4f, "40%"},  // a lower result never lowers it
      {R"({"height": 29})", false, 0.4f, "40%"},
      {R"({"height": 250})", true, 1, "100%"},
      {R"({"height": 0})", false, 1, "100%"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.run);
    JSONParamizerStatic run = results(s.run);
    EXPECT_EQ(c.isMet(&run), s.met);
    EXPECT_FLOAT_EQ(c.getCompletionPercentage(), s.completion);
    EXPECT_EQ(MissionDisplay::percentageText(c.completion), s.shown);
  }
  // The whole part: 0.999 is not yet all, and 29 of 100 (a hair below 0.29 as a float) is 29.
  MissionCondition fresh = condition("height", ">=", 100);
  JSONParamizerStatic run = results(R"({"height": 29})");
  fresh.isMet(&run);
  EXPECT_EQ(MissionDisplay::percentageText(fresh.completion), "29%");
  EXPECT_EQ(MissionDisplay::percentageText(0.999f), "99%");
  EXPECT_EQ(MissionDisplay::percentageText(0), "0%");
}

TEST_F(MissionsTest, MissionIsCompleteWhenEveryConditionHoldsTestedInOrder) {
  JSONParamizerStatic run = results(R"({"height": 40, "pickedUpCoins": 30})");
  auto both = mission("Both", {condition("height", ">=", 100), condition("pickedUpCoins", ">=", 10)});
  EXPECT_FALSE(both->hasNowBeenCompleted(&run));
  EXPECT_FLOAT_EQ(both->conditions[0].completion, 0.4f);
  EXPECT_FLOAT_EQ(both->conditions[1].completion, 0) << "testing stops at the first unmet condition";
  EXPECT_FALSE(both->hasCompletionPercentage());
  EXPECT_FLOAT_EQ(both->getCompletionPercentage(), 0);

  auto one = mission("One", {condition("pickedUpCoins", ">=", 60)});
  EXPECT_FALSE(one->hasNowBeenCompleted(&run));
  EXPECT_TRUE(one->hasCompletionPercentage());
  EXPECT_FLOAT_EQ(one->getCompletionPercentage(), 0.5f);

  EXPECT_TRUE(mission("None", {})->hasNowBeenCompleted(&run)) << "an empty list is met";
  EXPECT_TRUE(mission("Met", {condition("height", ">", 39), condition("pickedUpCoins", "<=", 30)})->hasNowBeenCompleted(&run));
}

}  // namespace
}  // namespace missionstest
