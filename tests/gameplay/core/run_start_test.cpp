#include <gtest/gtest.h>

#include "RunFixture.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "framework/core/CachedResources.h"

namespace runtest {

using namespace engine;

namespace {
struct CachedPicture {
  static std::shared_ptr<CachedPicture> load(std::string_view) { return std::make_shared<CachedPicture>(); }
};
}  // namespace

// Every start, a refused one too, first lets go of what only the asset caches hold.
TEST_F(RunTest, RunStartLetsGoOfAssetsNothingUses) {
  for (const bool payable : {false, true}) {
    SCOPED_TRACE(payable ? "payable" : "unpayable");
    energy->amount = payable ? 5.0f : 0.0f;
    const std::string spare = std::string("pictures/spare_") + (payable ? "a" : "b");
    std::weak_ptr<CachedPicture> unused = CachedResources::Load<CachedPicture>(spare);
    auto shown = CachedResources::Load<CachedPicture>("pictures/shown");
    ASSERT_FALSE(unused.expired());
    EXPECT_EQ(manager->startGameplay(), payable);
    EXPECT_TRUE(unused.expired());
    EXPECT_EQ(CachedResources::Load<CachedPicture>("pictures/shown"), shown) << "one in use stays";
  }
}

// The run price decides whether a run starts, what it takes and how the ladder moves.
TEST_F(RunTest, RunStartFollowsTheRunPrice) {
  struct Case {
    const char* name;
    bool hasToHave, autoDec;
    float energyBefore;
    bool infiniteLives;
    bool started;
    float energyAfter;
    int stepAfter;
    bool notEnoughShown;
  } cases[] = {
      {"payable and taken", true, true, 5, false, true, 4, 1, false},
      {"payable, not taken, still steps up", true, false, 5, false, true, 5, 1, false},
      {"unpayable", true, true, 0, false, false, 0, 0, true},
      {"unpayable, not taken", true, false, 0, false, false, 0, 0, true},
      {"free while infinite lives run", true, true, 0, true, true, 0, 1, false},
      {"not tested", false, false, 0, false, true, 0, 1, false},
      {"not tested but taken and unpayable", false, true, 0, false, false, 0, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    Participant* p = addParticipant("P");
    collect();
    manager->hasToHaveCostOfGameplay = k.hasToHave;
    manager->autoDecCostOfGameplay = k.autoDec;
    energy->amount = k.energyBefore;
    if (k.infiniteLives) {
      energy->addInfiniteEnergyTime(600);
      ASSERT_TRUE(energy->HasInfiniteLives());
    }
    banners->okToShowNow = true;
    manager->gameplayResults.setInt("stale", 1);
    dialog->continueTimes = 3;

    EXPECT_EQ(manager->startGameplay(), k.started);
    EXPECT_EQ(manager->inGame, k.started);
    EXPECT_FLOAT_EQ(energy->_amount(), k.energyAfter);
    EXPECT_EQ(prices->costOfStartingGamePlay.defaultValue.stepIndexStorage.getInt(0), k.stepAfter);
    EXPECT_EQ(!notEnough.empty(), k.notEnoughShown);
    EXPECT_EQ(stepsOf("P"), k.started ? std::vector<std::string>{"started"} : std::vector<std::string>{});
    EXPECT_EQ(logged("#Gameplay_Started"), k.started);
    // A refused start changes nothing of the run.
    EXPECT_EQ(manager->gameplayResults.hasKey("stale"), !k.started);
    EXPECT_EQ(banners->okToShowNow, !k.started);
    EXPECT_EQ(dialog->continueTimes, k.started ? 0 : 3);
    (void)p;
  }
}

TEST_F(RunTest, StartBroadcastsToEnabledComponentsInCollectionOrderThenAnnounces) {
  addParticipant("A");
  Participant* b = addParticipant("B");
  addParticipant("C");
  collect();
  b->setEnabled(false);
  ASSERT_TRUE(manager->startGameplay());
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:started", "C:started", "#Gameplay_Started"}));
  // A disabled component does not hold the end either; enabled again, it takes part.
  b->setEnabled(true);
  EXPECT_FALSE(manager->isExiting());
}

// Each run's results carry an id of their own, so that whatever meets one run's results twice
// (a result view shown again, the daily challenges' check) handles them once.
TEST_F(RunTest, EveryRunStartWritesAFreshResultsId) {
  Participant* p = addParticipant("A");
  collect();
  ASSERT_TRUE(manager->startGameplay());
  const std::string first = manager->gameplayResults.getString("uniqueId", "");
  EXPECT_EQ(first.size(), 36u) << first;
  p->ready = true;
  manager->exitGameplay();
  EXPECT_EQ(manager->gameplayResults.getString("uniqueId", ""), first);  // kept for the views of the end
  ASSERT_TRUE(manager->startGameplay());
  const std::string second = manager->gameplayResults.getString("uniqueId", "");
  EXPECT_EQ(second.size(), 36u);
  EXPECT_NE(second, first);
}

TEST_F(RunTest, SkipGamePlayAnswersFalseAndEndsAQuarterSecondLater) {
  Participant* p = addParticipant("P");
  collect();
  manager->skipGamePlay = true;
  manager->askToContinue = false;
  EXPECT_FALSE(manager->startGameplay());
  EXPECT_TRUE(manager->inGame);
  EXPECT_TRUE(stepsOf("P").empty());
  EXPECT_FALSE(logged("#Gameplay_Started"));
  frames(10);
  EXPECT_TRUE(manager->inGame);
  frames(10);
  EXPECT_FALSE(manager->inGame);
  EXPECT_EQ(stepsOf("P"), (std::vector<std::string>{"ended", "exit"}));
  (void)p;
}

}  // namespace runtest
