// The wiring of the shipped program: after it starts, every contract has its implementation,
// and what the scenes configure happens in the running game through them: the commodities'
// sounds, the not-enough dialog, a paid timer skip with its banner, and a paid run start whose
// analytics event reaches the analytics file of the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/SoundFX.h"
#include "audio/SoundFXManager.h"
#include "contracts/Banners.h"
#include "contracts/CommodityStatistics.h"
#include "contracts/DebugActions.h"
#include "contracts/DeviceNotifications.h"
#include "contracts/Economy.h"
#include "contracts/Installed.h"
#include "contracts/Levels.h"
#include "contracts/Network.h"
#include "contracts/PlayStatistics.h"
#include "contracts/Progression.h"
#include "contracts/Run.h"
#include "contracts/Sounds.h"
#include "economy/Commodity.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/ui/Text.h"
#include "framework/core/NotificationContent.h"
#include "framework/time/Timers.h"
#include "game/Wiring.h"
#include "gameplay/core/GameManagerBase.h"
#include "progression/energy/Energy.h"
#include "services/WordFilter.h"
#include "ui/InGameNotificator.h"
#include "ui/MessageBox.h"
#include "support/ProgramSession.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

class WiredProgram : public ProgramSession {
protected:
  void SetUp() override {
    startProgram(sessionOptions());
    // The splash leads into the main scene and its menu.
    frames(240);
    ASSERT_TRUE(GameManagerBase::hasInstance()) << "the main scene is loaded";
  }
  static SoundFX* sound(const char* id) { return SoundFXManager::i()->getSoundFX(id); }
};

TEST_F(WiredProgram, EveryContractHasItsImplementation) {
  EXPECT_NE(contracts::get<contracts::Network>(), nullptr);
  EXPECT_NE(contracts::get<contracts::DeviceNotifications>(), nullptr);
  EXPECT_NE(contracts::get<contracts::CommodityStatistics>(), nullptr);
  EXPECT_NE(contracts::get<contracts::Sounds>(), nullptr);
  EXPECT_NE(contracts::get<contracts::Banners>(), nullptr);
  EXPECT_NE(contracts::get<contracts::Economy>(), nullptr);
  EXPECT_NE(contracts::get<contracts::Progression>(), nullptr);
  EXPECT_NE(contracts::get<contracts::Run>(), nullptr);
  EXPECT_NE(contracts::get<contracts::DebugActions>(), nullptr);
  ASSERT_NE(contracts::get<contracts::Levels>(), nullptr);
  // The layers below the gameplay see the game's levels and statistics through them.
  EXPECT_NE(contracts::recordedPlayStatistics(), nullptr);
  EXPECT_EQ(contracts::get<contracts::Levels>()->totalStars(), 0) << "a fresh player has no stars";
  // Whether an item's level is passed, as the item tiles ask it.
  contracts::Levels* levels = contracts::get<contracts::Levels>();
  EXPECT_FALSE(levels->itemLevelPassed("level_1")) << "a fresh player has passed none";
  contracts::get<contracts::DebugActions>()->passAllLevels(true);
  EXPECT_TRUE(levels->itemLevelPassed("level_1"));
  EXPECT_FALSE(levels->itemLevelPassed("top_cap")) << "no level has that item";
}

// The message box checks typed text with the scene's word filter; the game has no word list,
// so every text passes unchanged.
TEST_F(WiredProgram, TheMainSceneHasTheWordFilterTheMessageBoxConsults) {
  ASSERT_TRUE(WordFilter::hasInstance());
  EXPECT_EQ(WordFilter::i()->gameObject(), findObject("WordFilter"));
  std::string filtered;
  EXPECT_FALSE(WordFilter::i()->containsBadWords("any name at all"));
  EXPECT_FALSE(WordFilter::i()->filterString("any name at all", filtered));
  EXPECT_EQ(filtered, "any name at all");
}

TEST_F(WiredProgram, SpendingAndRechargingPlayTheCommoditiesSounds) {
  auto* coins = component<Commodity>("Commodities/Coins");
  auto* energy = component<Energy>("Commodities/Energy");
  ASSERT_TRUE(coins && energy);
  ASSERT_TRUE(sound("ButtonClick") && sound("EnergyRefill"));

  coins->add(10, false, false);
  const double before = sound("ButtonClick")->lastPlayTime();
  frames(1);
  ASSERT_TRUE(coins->dec(3, false));
  EXPECT_GT(sound("ButtonClick")->lastPlayTime(), before) << "the coins' \"decSoundFx\" played";

  // One energy spent, then the recharge period passes on the program's clock.
  ASSERT_TRUE(energy->dec(1, false));
  const float spent = energy->amount;
  const double refillBefore = sound("EnergyRefill")->lastPlayTime();
  program->engine().virtualClock()->advance(601);
  frames(2);
  EXPECT_EQ(energy->amount, spent + 1) << "the recharge timer refilled one";
  EXPECT_GT(sound("EnergyRefill")->lastPlayTime(), refillBefore) << "the energy's \"addSoundFx\" played";
}

TEST_F(WiredProgram, ANotEnoughPaymentOpensTheNotEnoughDialog) {
  auto* coins = component<Commodity>("Commodities/Coins");
  ASSERT_TRUE(coins && MessageBox::hasInstance());
  ASSERT_TRUE(closeSaleAnnouncement()) << "the first start's sale comes first";
  ASSERT_FALSE(MessageBox::i()->isOpen());
  EXPECT_FALSE(coins->dec(coins->amount + 100, true));
  frames(1);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  EXPECT_EQ(MessageBox::i()->title->text(), "Not enough coins") << "the coins' own message";
}

TEST_F(WiredProgram, ATimerSkipIsPaidFromItsCurrencyAndShowsItsBanner) {
  auto* coins = component<Commodity>("Commodities/Coins");
  ASSERT_TRUE(coins && Timers::hasInstance() && InGameNotificator::hasInstance());
  coins->add(20, false, false);
  const float amount = coins->amount;
  auto timer = std::make_shared<Timer>(300, std::make_shared<Value>(coins, 7), Timer::Type::ONCE, 0);
  timer->completeNotification = std::make_shared<NotificationContent>("Done", "The wardrobe is ready");
  timer->start();
  Timers::i()->add(timer);
  ASSERT_TRUE(timer->_canBeSkipped());
  ASSERT_TRUE(timer->skip());
  EXPECT_EQ(coins->amount, amount - 7);
  frames(2);
  const auto& shown = InGameNotificator::i()->shownTexts();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "The wardrobe is ready"), shown.end());
}

TEST_F(WiredProgram, APaidRunStartReachesTheAnalyticsFile) {
  auto* energy = component<Energy>("Commodities/Energy");
  ASSERT_TRUE(energy);
  const float before = energy->amount;
  ASSERT_TRUE(GameManagerBase::i()->startGameplay());
  frames(2);
  EXPECT_LT(energy->amount, before) << "the run price was taken";
  auto events = LocalAnalytics::readLog();
  ASSERT_TRUE(events);
  EXPECT_TRUE(std::any_of(events->begin(), events->end(), [](const AnalyticsEvent& e) { return e.name == "Gameplay_Started"; }));
}

}  // namespace
