#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "framework/data/PrefsBundle.h"
#include "progression/currency/XP.h"

using namespace engine;

namespace {

class XPTest : public ::testing::Test {
protected:
  void SetUp() override {
    Prefs::deleteAll();
    SceneManager::createScene("XPTest");
    GameObject* b = GameObject::create("Commodities");
    b->setActive(false);
    bundle = b->addComponent<PrefsBundle>();
    bundle->storageName = "XPTestCommodities";
    b->setActive(true);
    GameObject* g = GameObject::create("XP", b);
    g->setActive(false);
    xp = g->addComponent<XP>();
    xp->prefsId = PrefsId(bundle, "XP");
    xp->levelLimits = {10, 30, 60};
    g->setActive(true);
    xp->levelAdvanceNotification.addPermanentListener([this](XP*) { ++advances; });
  }
  void TearDown() override { Prefs::deleteAll(); }
  Engine engine;
  PrefsBundle* bundle = nullptr;
  XP* xp = nullptr;
  int advances = 0;
};

TEST_F(XPTest, LevelsFollowTheThresholds) {
  struct Case {
    float amount;
    int level;
    float fraction, toNext;
  } cases[] = {{0, 1, 0, 10}, {10, 2, 0, 20}, {45, 3, 1, 15}, {60, 4, 1, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.amount);
    xp->amount = k.amount;
    xp->currentLevel = xp->calculateCurrentLevel();
    EXPECT_EQ(xp->_currentLevel(), k.level);
    EXPECT_FLOAT_EQ(xp->_fractionToNextLevel(), k.fraction);
    EXPECT_FLOAT_EQ(xp->_xpToNextLevel(), k.toNext);
  }
  EXPECT_EQ(xp->getLevelString(true), "Level 4");
  EXPECT_EQ(xp->getLevelString(false), "4");
}

TEST_F(XPTest, AddingRaisesOneLevelAdvanceAndIgnoresTheCap) {
  xp->hasMaxLimit = true;
  xp->maxAmount = 5;
  EXPECT_TRUE(xp->add(35, true, true));
  EXPECT_EQ(xp->amount, 35);
  EXPECT_EQ(xp->_currentLevel(), 3);
  EXPECT_EQ(advances, 1) << "two levels in one gain raise the event once";
  EXPECT_TRUE(xp->add(1, false, false));
  EXPECT_EQ(advances, 1);
  xp->CheatNextLevel();
  EXPECT_EQ(xp->_currentLevel(), 4);
  EXPECT_EQ(advances, 2);
  EXPECT_EQ(xp->_xpToNextLevel(), 0);
}

}  // namespace
