// The shipped game's amount displays in the running program: the menu's coin counter and energy
// bar follow every change, the HUD's counters light their objects, and the message box shows
// its amounts with their icon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/CommodityValue.h"
#include "economy/Currency.h"
#include "engine/core/Time.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/startup/GameHud.h"
#include "progression/energy/Energy.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

using namespace engine;

namespace {

// Runs the whole program for each test, changes an amount through the game's own objects and then
// reads back what the scene shows. The fixture brings the program to the menu first, so each test
// begins from a loaded main scene. Objects are looked up by scene path, and a change is followed
// by enough frames for the display to catch up, except for the HUD counters, which are read
// straight after they are set. Steps within a test build on each other, so their order matters.
constexpr const char* COINS = "UI/SafeArea/MainMenu/CoinCounter/Amount";
constexpr const char* ENERGY = "UI/SafeArea/MainMenu/EnergyCounter";

class DisplaysProgram : public ProgramSession {
protected:
  // A failed assertion here keeps the test body from running, so the tests can use
  // GameManagerBase::i() without checking it again.
  void SetUp() override {
    startProgram(sessionOptions());
    frames(240);  // the splash leads into the menu
    ASSERT_TRUE(GameManagerBase::hasInstance()) << "the main scene is loaded";
    ASSERT_TRUE(active("UI/SafeArea/MainMenu"));
  }
  // A missing object or component gives a readable placeholder instead of a null dereference, so a
  // comparison fails with the path in its message.
  static std::string text(const std::string& path) {
    Text* t = component<Text>(path.c_str());
    return t ? t->text() : "<no text at " + path + ">";
  }
  // The texts the object shows over that many frames, each change once.
  std::vector<std::string> watch(const std::string& path, int n) {
    std::vector<std::string> seen{text(path)};
    for (int i = 0; i < n; ++i) {
      frames(1);
      if (text(path) != seen.back()) seen.push_back(text(path));
    }
    return seen;
  }
};

TEST_F(DisplaysProgram, TheMenuCoinCounterCountsToEveryChange) {
  auto* coins = component<Currency>("Commodities/Coins");
  ASSERT_TRUE(coins);
  ASSERT_TRUE(active(COINS));
  const int start = int(coins->amount);
  EXPECT_EQ(text(COINS), std::to_string(start));

  coins->add(50, false, false);
  std::vector<std::string> up = watch(COINS, 90);
  EXPECT_EQ(up.back(), std::to_string(start + 50));
  // The starting text is one of the entries, so four entries mean at least three visible changes.
  // A counter set at once would give two at most.
  EXPECT_GE(up.size(), 4u) << "counted up in steps, not set at once";

  ASSERT_TRUE(coins->dec(30, false));
  std::vector<std::string> down = watch(COINS, 90);
  // The net change is +50 - 30, so a start of 100 ends at 120.
  EXPECT_EQ(down.back(), std::to_string(start + 20));
  EXPECT_GE(down.size(), 4u) << "counted down in steps";
}

TEST_F(DisplaysProgram, TheEnergyBarShowsTheRechargeAfterARunAndInfiniteLives) {
  auto* energy = component<Energy>("Commodities/Energy");
  ASSERT_TRUE(energy);
  const std::string base = ENERGY;
  frames(60);
  // The later checks need a full bar: only then does one paid run leave exactly the maximum less
  // one and bring up the countdown.
  ASSERT_EQ(energy->amount, energy->_maxAmount()) << "a new player starts full";
  EXPECT_TRUE(active((base + "/Normal").c_str()));
  EXPECT_FALSE(active((base + "/Refill").c_str())) << "no countdown while full";
  EXPECT_EQ(text(base + "/Normal/Amount"), std::to_string(int(energy->amount)));
  EXPECT_EQ(text(base + "/Normal/Max"), "/ " + std::to_string(int(energy->_maxAmount())));

  // A run starts and costs one energy; back on the menu the bar shows it and the countdown.
  GameManagerBase::i()->startGameplayIfPossible();
  frames(30);
  ASSERT_EQ(energy->amount, energy->_maxAmount() - 1) << "the run's price was paid";
  GameManagerBase::i()->cancelGameplay();
  frames(120);
  ASSERT_TRUE(active("UI/SafeArea/MainMenu"));
  EXPECT_EQ(text(base + "/Normal/Amount"), std::to_string(int(energy->amount)));
  ASSERT_TRUE(active((base + "/Refill").c_str()));
  std::string refill = text(base + "/Refill/Time");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(refill.rfind("+1 in ", 0), 0u) << refill;
  EXPECT_NE(refill.find_first_of("0123456789"), std::string::npos) << refill;

  // The countdown moves on once a second.
  program->engine().virtualClock()->advance(5);
  frames(70);
  EXPECT_NE(text(base + "/Refill/Time"), refill);

  // Infinite lives: the infinite form with its own countdown in place of the amount.
  energy->addInfiniteEnergyTime(1800);
  frames(2);
  EXPECT_TRUE(active((base + "/Infinite").c_str()));
  EXPECT_FALSE(active((base + "/Normal").c_str()));
  EXPECT_FALSE(active((base + "/Refill").c_str()));
  std::string left = text(base + "/Infinite/Time");
  EXPECT_NE(left.find(" left"), std::string::npos) << left;
  // Zero is left out of the set, so a countdown made only of zeros fails.
  EXPECT_NE(left.find_first_of("123456789"), std::string::npos) << left;

  // When they run out the bar is back to its normal form.
  program->engine().virtualClock()->advance(energy->infiniteTimeLeft() + 2);
  frames(3);
  EXPECT_FALSE(active((base + "/Infinite").c_str()));
  EXPECT_TRUE(active((base + "/Normal").c_str()));
}

TEST_F(DisplaysProgram, TheHudStarCounterLightsOneStarPerStar) {
  ASSERT_TRUE(GameHud::hasInstance());
  GameManagerBase::i()->startGameplayIfPossible();
  frames(30);
  const char* lit[] = {"UI/SafeArea/Gameplay/Hud/Counters/StarsText/Slot1/Lit",
                       "UI/SafeArea/Gameplay/Hud/Counters/StarsText/Slot2/Lit",
                       "UI/SafeArea/Gameplay/Hud/Counters/StarsText/Slot3/Lit"};
  for (const char* l : lit) EXPECT_FALSE(active(l)) << l << ": no star yet at the run start";
  EXPECT_FALSE(active("UI/SafeArea/Gameplay/Hud/Counters/CoinIcon/CoinsText/Lit"));
  // The counters are set directly, without collecting anything in the run. A value of 2 lights
  // Slot1 and Slot2 and leaves Slot3 dark, while CoinsText has a single lit object for its 5.
  GameHud::i()->setSceneObjectSet("StarsText", 2);
  GameHud::i()->setSceneObjectSet("CoinsText", 5);
  EXPECT_TRUE(active(lit[0]));
  EXPECT_TRUE(active(lit[1]));
  EXPECT_FALSE(active(lit[2]));
  EXPECT_TRUE(active("UI/SafeArea/Gameplay/Hud/Counters/CoinIcon/CoinsText/Lit"));
}

TEST_F(DisplaysProgram, TheMessageBoxShowsItsAmountWithTheIcon) {
  auto* coins = component<Currency>("Commodities/Coins");
  ASSERT_TRUE(coins && MessageBox::hasInstance());
  // The sale uses the same message box, so while it is open this view would have to wait its turn.
  ASSERT_TRUE(closeSaleAnnouncement()) << "the first start's sale comes first";
  MessageBoxView view;
  view.title = "Reward";
  view.setValueDisplay(CommodityValue(coins, 25));
  // The amount replaces ${value}, so 25 is shown as "+25".
  view.commodityValueTemplate = "+${value}";
  view.open();
  frames(2);
  ASSERT_TRUE(active("UI/SafeArea/MessageBox/Amount"));
  EXPECT_FALSE(active("UI/SafeArea/MessageBox/Amount2")) << "no second amount";
  EXPECT_EQ(text("UI/SafeArea/MessageBox/Amount"), "+25");
  auto* icon = component<Image>("UI/SafeArea/MessageBox/Amount/Icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->sprite, coins->getIconSprite());
  MessageBox::i()->OnOkPressed();
}

}  // namespace
