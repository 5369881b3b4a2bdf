/*
 * Checks when a GameplayStatLimitter holds a use back and what it records. A table drives the
 * counting rules: each row becomes a limiter, and its steps set the gameplay count and ask
 * isLimited(true), which answers and can record a use in one call. The other tests cover asking
 * without recording, a shared id, use time as the measure, and state that outlives a launch. That
 * state lives in the stats, so launch() comes before a limiter is asked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "StatsFixture.h"
#include "framework/data/UsageLimiter.h"

namespace statstest {

using namespace engine;
using LimitType = GameplayStatLimitter::LimitType;

namespace {

struct Step {
  int32_t gameplays;  // totalGameplays when asked
  bool limited;       // the expected answer of isLimited(true)
};

struct Case {
  const char* name;
  LimitType type = LimitType::GAMEPLAYS;
  std::string id = "limit";
  float firstTimeLimit = 0;
  float againLimit = 0;
  bool onlyOnce = false;
  // -1 sets no cap. 0 also drops the againLimit spacing, so in its row the uses at 3, 3 and 4 all
  // pass although againLimit is 2.
  int32_t maxRepeats = -1;
  bool alwaysAfterFirstTime = false;
  std::vector<Step> steps;
  // Can be lower than the number of false answers: the "always after the first time" row passes
  // three times but records 1, as the later uses go unrecorded.
  int32_t usesRecorded;
};

// In the first row the use at 3 starts the spacing, so 4 is refused, 5 passes and the next is due
// at 7. The refusal at 6 does not move the last use. In the second row 7 would satisfy the
// spacing, but both uses are spent.
const Case kCases[] = {
    {.name = "first at 3, then every 2",
     .firstTimeLimit = 3,
     .againLimit = 2,
     .steps = {{0, true}, {2, true}, {3, false}, {3, true}, {4, true}, {5, false}, {6, true}, {7, false}},
     .usesRecorded = 3},
    {.name = "two uses at most",
     .firstTimeLimit = 3,
     .againLimit = 2,
     .maxRepeats = 2,
     .steps = {{3, false}, {5, false}, {7, true}, {100, true}},
     .usesRecorded = 2},
    {.name = "maxRepeats 0 drops the spacing",
     .firstTimeLimit = 3,
     .againLimit = 2,
     .maxRepeats = 0,
     .steps = {{2, true}, {3, false}, {3, false}, {4, false}},
     .usesRecorded = 3},
    {.name = "only once",
     .onlyOnce = true,
     .steps = {{0, false}, {0, true}, {50, true}},
     .usesRecorded = 1},
    {.name = "only once after 2 runs",
     .firstTimeLimit = 2,
     .againLimit = 1,
     .onlyOnce = true,
     .steps = {{1, true}, {2, false}, {3, true}, {9, true}},
     .usesRecorded = 1},
    {.name = "always after the first time",
     .firstTimeLimit = 3,
     .againLimit = 10,
     .alwaysAfterFirstTime = true,
     .steps = {{2, true}, {3, false}, {3, false}, {4, false}},
     .usesRecorded = 1},
    {.name = "no spacing but a cap of two",
     .maxRepeats = 2,
     .steps = {{0, false}, {0, false}, {0, true}, {10, true}},
     .usesRecorded = 2},
    {.name = "no spacing, no cap",
     .steps = {{0, false}, {0, false}, {0, false}},
     .usesRecorded = 3},
    {.name = "NO_LIMIT never limits nor records",
     .type = LimitType::NO_LIMIT,
     .firstTimeLimit = 5,
     .steps = {{0, false}, {0, false}},
     .usesRecorded = 0},
    {.name = "an empty id never limits nor records",
     .id = "",
     .firstTimeLimit = 5,
     .steps = {{0, false}, {0, false}},
     .usesRecorded = 0},
};

GameplayStatLimitter limiterOf(const Case& c) {
  GameplayStatLimitter l;
  l.limitId = c.id;
  l.limitType = c.type;
  l.firstTimeLimit = c.firstTimeLimit;
  l.againLimit = c.againLimit;
  l.onlyOnce = c.onlyOnce;
  l.maxRepeats = c.maxRepeats;
  l.alwaysAfterFirstTime = c.alwaysAfterFirstTime;
  return l;
}

}  // namespace

TEST_F(StatsTest, UsageLimiterTable) {
  GameplayStats* stats = launch();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Rows share the id "limit", so uses left by an earlier row would count against this one.
    stats->json.remove(GameplayStats::limitsKey);
    GameplayStatLimitter limiter = limiterOf(c);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      stats->totalGameplays = c.steps[i].gameplays;
      EXPECT_EQ(limiter.isLimited(true), c.steps[i].limited);
    }
    EXPECT_EQ(limiter.repeatedTimes, c.usesRecorded);
    // The state is stored, so a fresh limiter of the same id answers alike.
    if (c.usesRecorded > 0) {
      GameplayStatLimitter again = limiterOf(c);
      EXPECT_TRUE(again.hasBeenUsed());
      EXPECT_EQ(again.getLastTime(), limiter.lastTime);
    }
  }
}

TEST_F(StatsTest, UsageLimiterAskingWithoutMarkingRecordsNothing) {
  GameplayStats* stats = launch();
  GameplayStatLimitter l;
  l.limitId = "ask";
  l.limitType = LimitType::GAMEPLAYS;
  l.firstTimeLimit = 1;
  stats->totalGameplays = 1;
  // The count of 1 meets firstTimeLimit, so the use may go ahead, yet nothing is stored until
  // markUsed.
  EXPECT_FALSE(l.isLimited(false));
  EXPECT_FALSE(l.hasBeenUsed());
  l.markUsed();
  EXPECT_EQ(l.getLastTime(), 1.0f);
  JSONNode state = stats->json.get("limits").get("ask");
  EXPECT_EQ(state.get("lastTime").floatValue(), 1.0);
  EXPECT_EQ(state.get("repeatedTimes").intValue(), 1);
}

TEST_F(StatsTest, UsageLimiterStateSurvivesALaunch) {
  GameplayStats* stats = launch();
  GameplayStatLimitter l;
  l.limitId = "question";
  l.limitType = LimitType::SESSIONS;
  l.onlyOnce = true;
  EXPECT_FALSE(l.isLimited(true));
  quitLaunch();
  launch();
  // A new object holds no memory of the first use, so its refusal has to come from the stored
  // state.
  GameplayStatLimitter next;
  next.limitId = "question";
  next.limitType = LimitType::SESSIONS;
  next.onlyOnce = true;
  EXPECT_TRUE(next.isLimited(true));
  (void)stats;
}

TEST_F(StatsTest, UsageLimiterSharedIdSeesTheOtherUses) {
  launch();
  auto make = [] {
    GameplayStatLimitter l;
    l.limitId = "shared";
    l.limitType = LimitType::GAMEPLAYS;
    l.onlyOnce = true;
    l.multipleLimitsWithSameName = true;
    return l;
  };
  GameplayStatLimitter a = make(), b = make();
  EXPECT_FALSE(b.isLimited(false));  // b has read the state once
  EXPECT_FALSE(a.isLimited(true));
  // b read an unused state before a recorded its use. It has to look again here, or the once-only
  // use would happen twice.
  EXPECT_TRUE(b.isLimited(true));
}

TEST_F(StatsTest, UsageLimiterUseTimeSpacing) {
  GameplayStats* stats = launch();
  GameplayStatLimitter l;
  l.limitId = "ad";
  l.limitType = LimitType::USE_TIME;
  l.againLimit = 600;
  EXPECT_FALSE(l.isLimited(true));
  advance(300);
  EXPECT_TRUE(l.isLimited(true));
  engine_->setApplicationPaused(true);
  advance(3600);  // the background does not count
  engine_->setApplicationPaused(false);
  EXPECT_TRUE(l.isLimited(true));
  // Use time stood at 300 s after the pause, so this brings it to 601, just past the 600 counted
  // from the first use.
  advance(301);
  EXPECT_FALSE(l.isLimited(true));
  EXPECT_NEAR(stats->_totalUseTime(), 601.0f, 0.2f);
}

TEST_F(StatsTest, UsageLimiterStoredEvenWhileRecordingIsStopped) {
  GameplayStats* stats = launch();
  stats->resetEverything(true);
  GameplayStatLimitter l;
  l.limitId = "stopped";
  l.limitType = LimitType::GAMEPLAYS;
  l.markUsed();
  quitLaunch();
  // Set up before the launch but first asked after it, so the answer comes from what the new
  // launch loaded.
  GameplayStatLimitter next;
  next.limitId = "stopped";
  next.limitType = LimitType::GAMEPLAYS;
  launch();
  EXPECT_TRUE(next.hasBeenUsed());
}

}  // namespace statstest
