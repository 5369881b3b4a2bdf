// Tuning a pogo in the running program: the wardrobe's pogo tile opens the upgrade screen, an
// upgrade is bought with coins and its countdown waited out, the next run's pet bounces by the
// upgraded spring, and the level (and a step left running) are still there after a restart.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "economy/Commodity.h"
#include "economy/inventory/Inventory.h"
#include "economy/items/LeveledValueItem.h"
#include "engine/core/Log.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Slider.h"
#include "framework/data/Value.h"
#include "gameplay/runner/CustomGameplayRunner.h"
#include "physics/character/CharacterMain.h"
#include "progression/tune/TuneScreen.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const char* const kMenu = "UI/SafeArea/MainMenu";
const char* const kWardrobe = "UI/SafeArea/WardrobeScreen";
const char* const kTune = "UI/SafeArea/TuneScreen";
const std::string kClassic = "UI/SafeArea/WardrobeScreen/Panel/Scroll/Viewport/Content/Pogo/Grid/pogo_classic";
const std::string kBounce = "UI/SafeArea/TuneScreen/Rows/bounce";
const std::string kBoost = "UI/SafeArea/TuneScreen/Rows/boost";

class TuneSession : public ProgramSession {
protected:
  static float coins() {
    auto* c = component<Commodity>("Commodities/Coins");
    return c ? c->_amount() : -1;
  }
  static LeveledValue* pogoValue(const char* id) {
    auto* inv = component<Inventory>("Items/PogoInventory");
    auto* pogo = dynamic_cast<LeveledValueItem*>(inv ? inv->getItemWithId("pogo_classic").get() : nullptr);
    return pogo ? pogo->getLeveledValue(id) : nullptr;
  }
  void openWardrobe() {
    tap(std::string(kMenu) + "/WardrobeButton");
    ASSERT_TRUE(untilActive(kWardrobe, 1));
    frames(30);
  }
  // The pet of a run started and ended at once; the bounce factor it played with.
  float runBounceFactor() {
    GameManagerBase* game = GameManagerBase::i();
    game->askToContinue = false;
    EXPECT_TRUE(game->startGameplay());
    frames(30);
    CharacterMain* pet = CustomGameplayRunner::i() ? CustomGameplayRunner::i()->player.get() : nullptr;
    float factor = pet ? pet->bounceFactor : -1;
    game->endGameplay();
    EXPECT_TRUE(untilActive(kMenu, 3));
    frames(60);
    // The run price's explanation after the first run.
    for (int i = 0; i < 3 && MessageBox::i()->isOpen(); ++i) {
      press(KeyCode::Escape);
      frames(30);
    }
    return factor;
  }
};

TEST_F(TuneSession, AnUpgradeBoughtInTheWardrobeRaisesTheNextRunsBounceAndIsKept) {
  ASSERT_TRUE(startAtTheMenu());
  EXPECT_FLOAT_EQ(runBounceFactor(), 1.0f) << "the stock spring plays as the stick always did";
  ASSERT_EQ(coins(), 100);

  openWardrobe();
  ASSERT_TRUE(active((kClassic + "/Tune").c_str())) << "an owned pogo offers its tuning";
  EXPECT_EQ(text(kClassic + "/Tune/Level"), "1/4");
  tap(kClassic + "/Tune");
  ASSERT_TRUE(untilActive(kTune, 1));
  EXPECT_FALSE(active(kWardrobe)) << "one screen at a time";
  EXPECT_EQ(text(std::string(kTune) + "/Heading"), "Tune Classic pogo");
  EXPECT_EQ(text(kBounce + "/Title"), "Spring");
  EXPECT_EQ(text(kBounce + "/Level"), "Level 1/4");
  EXPECT_EQ(text(kBounce + "/Label"), "Stock spring");
  EXPECT_FLOAT_EQ(component<Slider>((kBounce + "/Progress").c_str())->value(), 0.25f);
  EXPECT_EQ(text(kBounce + "/Upgrade/Price/Amount"), "60");
  EXPECT_EQ(text(kBoost + "/Upgrade/Price/Amount"), "40");

  // Buying the spring's step: 60 coins; the countdown shows and the other part waits its turn.
  tap(kBounce + "/Upgrade");
  EXPECT_EQ(coins(), 40);
  EXPECT_TRUE(active((kBounce + "/Timer").c_str()));
  EXPECT_FALSE(active((kBounce + "/Upgrade").c_str()));
  EXPECT_FALSE(active((kBoost + "/Upgrade").c_str())) << "one upgrade runs at a time";
  EXPECT_EQ(text(kBounce + "/Timer/Skip/Price/Amount"), "10");
  // The skip asks for a second tap before it takes coins; the countdown is waited out instead.
  tap(kBounce + "/Timer/Skip");
  EXPECT_EQ(coins(), 40);
  EXPECT_TRUE(active((kBounce + "/Timer/Skip/TapAgain").c_str()));
  EXPECT_EQ(text(kBounce + "/Level"), "Level 1/4");
  frames(31 * 60);
  EXPECT_EQ(text(kBounce + "/Level"), "Level 2/4");
  EXPECT_EQ(text(kBounce + "/Label"), "Bounce +4%");
  EXPECT_FLOAT_EQ(component<Slider>((kBounce + "/Progress").c_str())->value(), 0.5f);
  EXPECT_TRUE(active((kBoost + "/Upgrade").c_str())) << "the slot is free again";
  EXPECT_TRUE(active("UI/SafeArea/Banner/Root")) << "the upgrade's end is announced";

  // The head guard's step is left to run; the back key returns to the wardrobe, whose tile
  // shows the spring's new level.
  tap(kBoost + "/Upgrade");
  EXPECT_EQ(coins(), 0);
  EXPECT_TRUE(active((kBoost + "/Timer").c_str()));
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kWardrobe, 1));
  EXPECT_FALSE(active(kTune));
  EXPECT_EQ(text(kClassic + "/Tune/Level"), "2/4");
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu, 1));
  frames(30);
  EXPECT_FLOAT_EQ(runBounceFactor(), 1.04f) << "the next run bounces by the upgraded spring";

  // A restart a minute later: the spring keeps its level, and the head guard's step, which
  // ran on while the game was closed, completes once.
  restart(std::chrono::system_clock::now() + std::chrono::minutes(1));
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(60);
  ASSERT_TRUE(pogoValue("bounce") && pogoValue("boost"));
  EXPECT_EQ(pogoValue("bounce")->valueIndex, 1);
  EXPECT_EQ(pogoValue("boost")->valueIndex, 1);
  EXPECT_EQ(pogoValue("boost")->runningTimer, nullptr);
  EXPECT_FLOAT_EQ(runBounceFactor(), 1.04f);
}

// A restart while a step runs: the stored countdown comes back with its skip price whole, read
// without a missing commodity, and the skip pays it.
TEST_F(TuneSession, AStepLeftRunningAcrossARestartCanStillBeSkipped) {
  ASSERT_TRUE(startAtTheMenu());
  openWardrobe();
  tap(kClassic + "/Tune");
  ASSERT_TRUE(untilActive(kTune, 1));
  tap(kBounce + "/Upgrade");
  ASSERT_EQ(coins(), 40);
  ASSERT_TRUE(active((kBounce + "/Timer").c_str()));

  LogCapture log;
  restart(std::chrono::system_clock::now() + std::chrono::seconds(5));
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(30);
  for (const LogCapture::Line& line : log.lines())
    EXPECT_EQ(line.text.find("Reference Name error"), std::string::npos) << line.text;
  ASSERT_TRUE(pogoValue("bounce") && pogoValue("bounce")->runningTimer);
  const Value* price = pogoValue("bounce")->runningTimer->_skipPrice().get();
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->target.get(), component<Commodity>("Commodities/Coins"));
  EXPECT_FLOAT_EQ(price->amount, 10);

  openWardrobe();
  tap(kClassic + "/Tune");
  ASSERT_TRUE(untilActive(kTune, 1));
  ASSERT_TRUE(active((kBounce + "/Timer").c_str()));
  EXPECT_EQ(text(kBounce + "/Timer/Skip/Price/Amount"), "10");
  tap(kBounce + "/Timer/Skip");
  tap(kBounce + "/Timer/Skip");
  frames(2);
  EXPECT_EQ(coins(), 30);
  EXPECT_EQ(text(kBounce + "/Level"), "Level 2/4");
}

}  // namespace
