// The achievements: which definitions count as completed against the play statistics and an
// inventory, the one-time connect question and the not-connected note of the achievement list.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../economy/commodity/CommodityFixture.h"
#include "contracts/PlayStatistics.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "framework/data/JSONIO.h"
#include "framework/data/GameplayStatLimitter.h"
#include "progression/achievements/AchievementManager.h"

namespace economytest {
namespace {

using namespace engine;
using Type = AchievementManager::Achievement::AchivementType;

// Statistics the test sets; the limiters' records are kept across relaunches like the stored ones.
class SetStatistics : public contracts::PlayStatistics {
public:
  bool recorded() const override { return true; }
  float _totalUseTime() override { return useTime; }
  float _totalGameplayTime() const override { return 0; }
  int32_t _totalGameplays() const override { return gameplays; }
  int32_t _totalSessions() const override { return 1; }
  double _realtimeSinceFirstRun() const override { return 0; }
  // Copies the stored record into the limiter, if there is one for its id. With no record the
  // limiter keeps the values it came with, but it is marked loaded and true is returned either
  // way, so a first launch isn't mistaken for a failed read.
  bool loadLimit(GameplayStatLimitter& limit) override {
    auto it = limits.find(limit.limitId);
    if (it != limits.end()) {
      limit.lastTime = it->second.first;
      limit.repeatedTimes = it->second.second;
    }
    limit.loaded = true;
    return true;
  }
  // Overwrites the record under the limiter's id, so a manager created later with the same id
  // carries on from it. The pair holds the last time first and the repeat count second, the order
  // loadLimit reads them in.
  bool saveLimit(const GameplayStatLimitter& limit) override {
    limits[limit.limitId] = {limit.lastTime, limit.repeatedTimes};
    return true;
  }
  int32_t gameplays = 0;
  float useTime = 0;
  std::map<std::string, std::pair<float, int32_t>> limits;
};

// Puts the settable statistics behind the PlayStatistics contract for the length of one test. The
// contract is installed after the base scene is up and released before the base takes it down, so
// the set-up is undone in reverse order.
class AchievementsTest : public CommodityTest {
protected:
  void SetUp() override {
    CommodityTest::SetUp();
    stats_ = std::make_unique<ScopedContract<contracts::PlayStatistics>>(&stats);
  }
  void TearDown() override {
    stats_.reset();
    CommodityTest::TearDown();
  }
  // The scene's manager: the question after the fourth run, once.
  AchievementManager* makeManager() {
    GameObject* g = GameObject::create("Achievements");
    // The object stays inactive until each field is filled in, so that the component first becomes
    // active with its messages and its limiter complete.
    g->setActive(false);
    auto* m = g->addComponent<AchievementManager>();
    m->askToConnectInfo.title = "Connect?";
    m->notConnectedInfo.title = "Not connected";
    m->askToConnectLimit.limitId = "AskToConnect";
    m->askToConnectLimit.limitType = GameplayStatLimitter::LimitType::GAMEPLAYS;
    // Counted in gameplays: with 1 or 3 runs the question stays closed, with 4 it opens. The
    // onlyOnce flag below then holds it back at 5 and 9.
    m->askToConnectLimit.firstTimeLimit = 4;
    m->askToConnectLimit.onlyOnce = true;
    g->setActive(true);
    return m;
  }
  // The title of the box on screen, answered; empty when none opened.
  std::string answeredBox() {
    if (!box->_shownView()) return {};
    // The title has to be read before OK is pressed, because the press answers the box and the
    // next check must not find this one still open.
    std::string title = box->_shownView()->getFinalTitle();
    box->OnOkPressed();
    return title;
  }
  static AchievementManager::Achievement of(Type type) {
    AchievementManager::Achievement a;
    a.achivementType = type;
    return a;
  }
  SetStatistics stats;

private:
  std::unique_ptr<ScopedContract<contracts::PlayStatistics>> stats_;
};

// Asked with the gameplay count of each call: whether the question opened.
TEST_F(AchievementsTest, TheConnectQuestionIsAskedOnceAtItsMoment) {
  // Each case is a series of calls on one manager, each call with its own gameplay count, so the
  // opened list shows the exact call at which the question came. The stored value is checked apart
  // from it: a connected player sees no question and still ends with 1, while a switched-off
  // manager leaves 0.
  struct Case {
    const char* name;
    bool connected;   // "GOOGLE_PLAY_CONNECT" stored
    bool disabled;    // the manager is switched off
    std::vector<int> runs;
    std::vector<bool> opened;
    int stored;       // "ASK_TO_CONNECT" after the calls
  } cases[] = {
      {"from the fourth run, once", false, false, {1, 3, 4, 5, 9}, {false, false, true, false, false}, 1},
      {"first seen late", false, false, {12, 13}, {true, false}, 1},
      {"already connected", true, false, {4, 5}, {false, false}, 1},
      {"switched off", false, true, {4, 5}, {false, false}, 0},
      {"too early", false, false, {0, 2, 3}, {false, false, false}, 0},
  };
  for (const Case& c : cases) {
    // The question leaves traces in two places, the preferences and the limiter records. Both are
    // emptied, or the first case's answer would silence the later ones.
    Prefs::deleteAll();
    stats.limits.clear();
    if (c.connected) Prefs::setInt(AchievementManager::GOOGLE_PLAY_CONNECT_KEY, 1);
    AchievementManager* m = makeManager();
    m->setEnabled(!c.disabled);
    std::vector<bool> opened;
    for (int runs : c.runs) {
      stats.gameplays = runs;
      m->askToConnect();
      frames(1);
      opened.push_back(answeredBox() == "Connect?");
    }
    EXPECT_EQ(opened, c.opened) << c.name;
    EXPECT_EQ(Prefs::getInt(AchievementManager::ASK_TO_CONNECT_KEY, 0), c.stored) << c.name;
    // Destroyed at once rather than at the end of a frame, so that the next case starts with its
    // own manager as the sole one.
    GameObject::destroyImmediate(m->gameObject());
  }
}

TEST_F(AchievementsTest, TheQuestionIsNotAskedAgainAfterARelaunch) {
  stats.gameplays = 4;
  makeManager()->askToConnect();
  frames(1);
  EXPECT_EQ(answeredBox(), "Connect?");
  relaunch();
  // Ten runs are well past the limit of four, so the gameplay count by itself is no reason for the
  // question to stay away.
  stats.gameplays = 10;
  // Even a limiter that would allow it again: the stored answer holds.
  stats.limits.clear();
  makeManager()->askToConnect();
  frames(1);
  EXPECT_EQ(answeredBox(), "");
}

// The second pass stores the connect key and expects the same note, so the stored connection makes
// no difference to what the list shows.
TEST_F(AchievementsTest, TheAchievementListIsAlwaysNotConnected) {
  for (bool connected : {false, true}) {
    if (connected) Prefs::setInt(AchievementManager::GOOGLE_PLAY_CONNECT_KEY, 1);
    AchievementManager* m = makeManager();
    m->showAchievementsNativeUI();
    frames(1);
    EXPECT_EQ(answeredBox(), "Not connected") << connected;
    GameObject::destroyImmediate(m->gameObject());
  }
}

// Both targets are inclusive. 9 runs and 3599 seconds fall just short, while 10 runs and 3600
// seconds complete, and values far beyond them stay complete.
TEST_F(AchievementsTest, RunCountAndPlaytimeHoldFromTheirTargetOn) {
  auto runs = of(Type::GAMEPLAY_AMOUNT);
  runs.gameplayAmount = 10;
  auto hour = of(Type::PLAYTIME);
  hour.playtime = 3600;
  struct Case {
    int gameplays;
    float useTime;
    bool runsDone, hourDone;
  } cases[] = {{0, 0, false, false}, {9, 3599, false, false}, {10, 3600, true, true}, {11, 4000, true, true},
               {250, 90000, true, true}};
  for (const Case& c : cases) {
    stats.gameplays = c.gameplays;
    stats.useTime = c.useTime;
    EXPECT_EQ(runs.checkCompletion(), c.runsDone) << c.gameplays;
    EXPECT_EQ(hour.checkCompletion(), c.hourDone) << c.useTime;
  }
}

TEST_F(AchievementsTest, AnItemCountsWhileItIsHeld) {
  auto doc = JSONNode::parse(R"({"items": [{"id": "crown", "maxAmount": -1}, {"id": "hat", "maxAmount": -1}]})");
  ASSERT_TRUE(doc);
  // The catalogue's content must be in the preferences under its storage name before the object is
  // activated further down, since the catalogue reads it as it awakes.
  ASSERT_TRUE(JSONIO::writeToPrefs(*doc, "Hats", false));
  GameObject* cg = GameObject::create("Hats");
  cg->setActive(false);
  auto* catalog = cg->addComponent<Catalog>();
  catalog->storageName = "Hats";
  catalog->readOnAwake = true;
  catalog->readOnly = true;
  cg->setActive(true);
  GameObject* ig = GameObject::create("HatInventory");
  ig->setActive(false);
  auto* inventory = ig->addComponent<Inventory>();
  inventory->storageName = "HatInventory";
  inventory->readOnAwake = true;
  // The inventory is tied to the same catalogue that supplies the items added below, so both agree
  // on the ids "crown" and "hat".
  inventory->referenceCatalog = Ref<Catalog>(catalog);
  ig->setActive(true);

  AchievementManager* m = makeManager();
  auto crowned = of(Type::ITEM);
  crowned.itemId = "crown";
  crowned.itemInventory = Ref<Inventory>(inventory);
  // The list holds a copy of the achievement, which is why the later changes go through
  // m->achievements[0] and not through the local variable.
  m->achievements = {crowned};
  EXPECT_EQ(m->checkForCompletion(), 0);
  inventory->add(catalog->getItemWithId("hat"));
  EXPECT_EQ(m->checkForCompletion(), 0) << "another item";
  inventory->add(catalog->getItemWithId("crown"));
  EXPECT_EQ(m->checkForCompletion(), 1);
  EXPECT_EQ(m->checkForCompletion(), 1) << "evaluated again, still held";
  ASSERT_TRUE(inventory->removeOneItemWith("crown"));
  // The return value is a count of what is complete right now, not of what was ever completed: it
  // goes 0, 1, 1 and back to 0 as the crown comes and goes.
  EXPECT_EQ(m->checkForCompletion(), 0) << "removed";
  // Without an inventory it never counts; set complete it always does.
  m->achievements[0].itemInventory = Ref<Inventory>();
  EXPECT_EQ(m->checkForCompletion(), 0);
  m->achievements[0].complete = true;
  EXPECT_EQ(m->checkForCompletion(), 1);
}

TEST_F(AchievementsTest, APowerupActivationNeverCountsWithoutPowerups) {
  // Runs and playtime are set high enough to meet any ordinary target, so a type that fell through
  // to one of those checks would show up as completed.
  stats.gameplays = 1000;
  stats.useTime = 1e6f;
  auto powerup = of(Type::POWERUP_ACTIVATION);
  powerup.powerupId = "magnet";
  auto unknown = of(Type(7));
  EXPECT_FALSE(powerup.checkCompletion());
  EXPECT_FALSE(unknown.checkCompletion()) << "an unknown kind from the scene";
  // With the complete flag set the answer turns true even for this type, and the debug flag adds a
  // log line that joins the type's name and the powerup id.
  powerup.debug = true;
  powerup.complete = true;
  LogCapture log;
  EXPECT_TRUE(powerup.checkCompletion());
  EXPECT_TRUE(log.contains("AchievementManager: Achivement POWERUP_ACTIVATION/magnet is complete."));
}

}  // namespace
}  // namespace economytest
