/*
 * Checks what the play statistics count, when they store it and what a later launch reads back.
 * The tests drive one statistics object through runs, pauses and clock jumps, then compare its
 * values in memory with the document in the preferences. That document is read by a separate
 * component, so a value seen there was really written. Ending a launch and starting another over
 * the same preferences shows which values survive.
 */
#include <gtest/gtest.h>

#include "StatsFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "gameplay/stats/GameplayStatsDisplay.h"
#include "services/Analytics.h"

namespace statstest {

using namespace engine;

namespace {

// Uses the storage name that launch() gives the statistics; with another name it would read a
// different document.
JSONNode storedDocument() {
  // What the statistics wrote to the preferences, read back the way a new launch reads it.
  GameObject* o = GameObject::create("Reader");
  o->setActive(false);
  auto* reader = o->addComponent<JSONComponent>();
  reader->storageName = "TestGameplayStats";
  // The reader only looks: it must not write its own copy over the document under test.
  reader->readOnly = true;
  o->setActive(true);
  reader->readFromLocalStorage();
  // Copied before the reader is destroyed, so the result does not depend on the reader's own
  // document.
  JSONNode doc = reader->json.deepCopy();
  Object::destroyImmediate(o);
  return doc;
}

}  // namespace

TEST_F(StatsTest, GameplayStatsFirstLaunchCountsNothingUntilTheAppLeavesTheForeground) {
  // The clock stands still from here to the first advance, so the first-run date can be compared
  // with now tick for tick.
  GameplayStats* stats = launch();
  EXPECT_EQ(stats->_totalSessions(), 0);
  EXPECT_EQ(stats->_totalGameplays(), 0);
  EXPECT_FALSE(stats->newSession);
  // The first read fixes the first-run date to now (local).
  EXPECT_EQ(stats->_firstRunDate().ticks(), DateTime::now().ticks());

  advance(10);
  // No saveStats() is called here: the pause itself both counts the session and writes the
  // document checked below.
  engine_->setApplicationPaused(true);
  EXPECT_EQ(stats->_totalSessions(), 1);
  JSONNode doc = storedDocument();
  EXPECT_EQ(doc.get("stats").get("totalSessions").intValue(), 1);
  EXPECT_NEAR(doc.get("stats").get("totalUseTime").floatValue(), 10.0, 0.1);
  EXPECT_TRUE(doc.get("additionalInfo").get("firstRunDate").isNumber());
}

TEST_F(StatsTest, GameplayStatsBackgroundTimeIsNotUseTime) {
  GameplayStats* stats = launch();
  advance(10);
  engine_->setApplicationPaused(true);
  advance(1000);  // in the background
  engine_->setApplicationPaused(false);
  advance(5);
  EXPECT_NEAR(stats->_totalUseTime(), 15.0f, 0.1f);

  // Stored counters survive the next launch.
  engine_->setApplicationPaused(true);
  quitLaunch();
  GameplayStats* next = launch();
  // Each of the two pauses counted one session. Starting the new launch adds none.
  EXPECT_EQ(next->_totalSessions(), 2);
  // Reads the member itself, which holds the 10 + 5 seconds loaded from the document.
  EXPECT_NEAR(next->totalUseTime, 15.0f, 0.1f);
}

TEST_F(StatsTest, GameplayStatsRewardedVideoInTheBackgroundAddsNoSession) {
  GameObject* a = GameObject::create("Analytics");
  auto* analytics = a->addComponent<Analytics>();
  GameplayStats* stats = launch();
  analytics->preventSendingSessionEvents();
  engine_->setApplicationPaused(true);
  engine_->setApplicationPaused(false);
  // Neither the pause nor the resume counts while session events are held back. The next pause,
  // after they are allowed again, counts one.
  EXPECT_EQ(stats->_totalSessions(), 0);
  analytics->dontPreventSendingSessionEvents();
  engine_->setApplicationPaused(true);
  EXPECT_EQ(stats->_totalSessions(), 1);
}

// Each end adds the play time since the run (or its continue) went on, so a continued run's
// first part is not counted twice.
TEST_F(StatsTest, GameplayStatsContinuedRunCountsTwoEndsButItsTimeOnce) {
  struct Case {
    const char* name;
    bool continuedCalled;
    float expectedTime;
  };
  const Case cases[] = {
      {"offer time counts as play", false, 35.0f},  // 10 + 5 in the offer + 20
      {"continue restarts the clock", true, 30.0f},  // 10 + 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from nothing: the old object goes first, then the preferences, so no totals
    // carry over. On the first pass there is no object and quitLaunch() does nothing.
    quitLaunch();
    Prefs::deleteAll();
    GameplayStats* stats = launch();
    stats->gameplayStarted();
    advance(10);
    stats->gameplayEnded();
    EXPECT_NEAR(stats->_totalGameplayTime(), 10.0f, 0.05f);
    advance(5);
    // With the call, the second end counts from second 15 to 35 and adds 20. Without it, it counts
    // from the first end at second 10 and adds 25, giving 35 in all.
    if (c.continuedCalled) stats->gameplayContinued();
    advance(20);
    stats->gameplayEnded();
    // One start with two ends gives two gameplays, since the ends are what is counted.
    EXPECT_EQ(stats->_totalGameplays(), 2);
    EXPECT_EQ(stats->_sessionGameplays(), 2);
    EXPECT_NEAR(stats->_totalGameplayTime(), c.expectedTime, 0.05f);
    EXPECT_NEAR(storedDocument().get("stats").get("totalGameplayTime").floatValue(), c.expectedTime, 0.05);
  }
}

TEST_F(StatsTest, GameplayStatsCustomStatisticsFollowTheirPersistency) {
  GameplayStats* stats = launch();
  stats->SetCustomStat("allTime", 4);
  stats->AddCustomStat("allTime", 1);
  stats->SetCustomStat("today", 3);
  stats->SetCustomStat("thisLaunch", 2);
  // Setting a key that has no definition creates nothing: it reads as 0 and stays out of the
  // document.
  stats->SetCustomStat("undefined", 9);
  EXPECT_FALSE(stats->HasCustomStat("undefined"));
  EXPECT_EQ(stats->GetCustomStat("undefined"), 0.0f);
  stats->saveStats();

  JSONNode custom = storedDocument().get("customStats");
  EXPECT_EQ(custom.get("allTime").floatValue(), 5.0);
  EXPECT_EQ(custom.get("today").floatValue(), 3.0);
  // A session statistic is left out of the document, which is why the next launch reads 0 for it.
  EXPECT_FALSE(custom.has("thisLaunch"));
  EXPECT_FALSE(custom.has("undefined"));

  quitLaunch();
  GameplayStats* next = launch();
  EXPECT_EQ(next->GetCustomStat("allTime"), 5.0f);
  EXPECT_EQ(next->GetCustomStat("today"), 3.0f);
  EXPECT_EQ(next->GetCustomStat("thisLaunch"), 0.0f);
}

// The day is the UTC date: crossing local midnight alone resets nothing.
TEST_F(StatsTest, GameplayStatsDailyStatisticsResetAtTheUtcDateChange) {
  // Local midnight comes ten minutes after the start and UTC midnight two hours later, so the two
  // day changes can be crossed one at a time.
  zoneOffset = 2 * 3600;  // 21:50 UTC is 23:50 local
  GameplayStats* stats = launch();
  stats->SetCustomStat("today", 3);
  stats->SetCustomStat("allTime", 7);
  stats->saveStats();

  advance(20 * 60);  // 00:10 local, still the same UTC date
  stats->saveStats();
  EXPECT_EQ(stats->GetCustomStat("today"), 3.0f);

  advance(2 * 3600);  // 00:10 UTC: a new day
  stats->saveStats();
  // The save stores the old value and notices the new day afterwards.
  EXPECT_EQ(storedDocument().get("customStats").get("today").floatValue(), 3.0);
  EXPECT_EQ(stats->GetCustomStat("today"), 0.0f);
  EXPECT_EQ(stats->GetCustomStat("allTime"), 7.0f);
  EXPECT_EQ(stats->previousDailyCheckDaysSinceEpoch, GameplayStats::daysSinceEpochToday());

  // A launch on the new day over a document of the old day reads 0 as well.
  stats->SetCustomStat("today", 4);
  // Makes the saved document one of the day before without moving the clock. The 4 is still
  // stored, so the launch has to drop it by comparing days.
  stats->previousDailyCheckDaysSinceEpoch -= 1;
  stats->saveStats();
  quitLaunch();
  EXPECT_EQ(launch()->GetCustomStat("today"), 0.0f);
}

TEST_F(StatsTest, GameplayStatsMarkDayEndedForcesTheDailyReset) {
  GameplayStats* stats = launch();
  stats->SetCustomStat("today", 3);
  stats->SetCustomStat("allTime", 1);
  // Besides the reset, this call writes the document, as the stored 0 below is read without a save
  // in between.
  stats->markDayEnded();
  EXPECT_EQ(stats->GetCustomStat("today"), 0.0f);
  EXPECT_EQ(stats->GetCustomStat("allTime"), 1.0f);
  EXPECT_EQ(storedDocument().get("customStats").get("today").floatValue(), 0.0);
}

TEST_F(StatsTest, GameplayStatsResetEverythingSavesThenStopsRecording) {
  GameplayStats* stats = launch();
  stats->gameplayStarted();
  advance(3);
  stats->gameplayEnded();
  // Counts one session, so that the zero expected after the reset shows a change.
  engine_->setApplicationPaused(true);
  engine_->setApplicationPaused(false);
  stats->SetCustomStat("allTime", 2);

  stats->resetEverything(true);
  JSONNode doc = storedDocument();
  EXPECT_EQ(doc.get("stats").get("totalGameplays").intValue(), 0);
  EXPECT_EQ(doc.get("stats").get("totalSessions").intValue(), 0);
  EXPECT_EQ(doc.get("customStats").get("allTime").floatValue(), 0.0);
  EXPECT_TRUE(stats->stopRecording);

  // This end is counted although no run was started after the reset. The document keeps its 0
  // because recording has stopped.
  stats->gameplayEnded();  // counted in memory, never written
  EXPECT_EQ(stats->_totalGameplays(), 1);
  EXPECT_EQ(storedDocument().get("stats").get("totalGameplays").intValue(), 0);
}

TEST_F(StatsTest, GameplayStatsDebugLogsTheCountersAtEverySave) {
  GameplayStats* stats = launch();
  stats->debug = true;
  LogCapture log;
  stats->saveStats();
  // The fragment stops before the usage time, so the check does not depend on its value.
  EXPECT_TRUE(log.contains("TotalSessions: 0 GameplayTime: 0  UsageTime: "));
  EXPECT_TRUE(log.contains(" TotalGameplays: 0 SinceFirstRun: "));
}

TEST_F(StatsTest, GameplayStatsDisplayWritesItsStatisticThroughTheTemplate) {
  GameplayStats* stats = launch();
  // Set directly, so the display has a known count without twelve runs being played.
  stats->totalGameplays = 12;
  stats->SetCustomStat("allTime", 42);
  using T = GameplayStatsDisplay::DisplayType;
  struct Case {
    T type;
    const char* key;
    const char* text;
  };
  // A custom key without a definition shows as 0 and does not leave the label empty.
  const Case cases[] = {{T::GAMEPLAYS, "", "Runs: 12"}, {T::CUSTOM_NUMBER, "allTime", "Runs: 42"},
                        {T::CUSTOM_NUMBER, "undefined", "Runs: 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GameObject* o = GameObject::create("StatLabel");
    // The target, type, key and template must be in place before activation, since the text is
    // checked right after it with no frame run.
    o->setActive(false);
    auto* display = o->addComponent<GameplayStatsDisplay>();
    display->target = Ref<engine::Text>(o->addComponent<engine::Text>());
    display->displayType = c.type;
    display->customKey = c.key;
    display->templateText = "Runs: ${stat}";
    o->setActive(true);
    EXPECT_EQ(display->target.get()->text(), c.text);
    Object::destroyImmediate(o);
  }
}

}  // namespace statstest
