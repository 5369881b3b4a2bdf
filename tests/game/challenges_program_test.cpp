// The daily challenges in the running program: a set drawn on the first start, the screen
// opened from the menu's button with its badge, a run that meets a challenge told and paid at
// its end, two skips paid with coins and the final reward opened in the chest dialog, and all
// of it kept after a restart on the same data folder.
#include <gtest/gtest.h>

#include <string>

#include "economy/Commodity.h"
#include "economy/Currency.h"
#include "engine/core/Find.h"
#include "engine/core/Transform.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Collider2D.h"
#include "framework/data/JSONComponent.h"
#include "framework/data/JSONTransfer.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/pickups/PickUp.h"
#include "physics/character/CharacterBase.h"
#include "physics/character/CharacterManager.h"
#include "progression/challenges/TimedChallenges.h"
#include "progression/timed/TimedAccess.h"
#include "support/ProgramSession.h"
#include "ui/InGameNotificator.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const std::string kMenu = "UI/SafeArea/MainMenu";
const std::string kScreen = "UI/SafeArea/ChallengesScreen";
const std::string kBadge = kMenu + "/ChallengesButton/Badge";
// The button's lit picture, over its faded one: on while the day's set holds something to do.
const std::string kLit = kMenu + "/ChallengesButton/Lit";

class ChallengesSession : public ProgramSession {
protected:
  static TimedChallenges* challenges() { return TimedChallenges::i(); }
  static float coins() {
    auto* c = component<Commodity>("Commodities/Coins");
    return c ? c->_amount() : -1;
  }
  bool boxShows(const std::string& title) {
    return MessageBox::i() && MessageBox::i()->isOpen() && MessageBox::i()->title->text() == title;
  }
  // Boxes answered with their first button until the one with the title shows.
  bool untilBox(const std::string& title, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !boxShows(title); ++i) {
      if (MessageBox::i() && MessageBox::i()->isOpen() && i % 40 == 39) MessageBox::i()->OnOkPressed();
      frames(1);
    }
    return boxShows(title);
  }
  void closeBoxes() {
    for (int i = 0; i < 600 && MessageBox::i()->isOpen(); ++i) {
      if (i % 40 == 0) press(KeyCode::Escape);
      frames(1);
    }
    ASSERT_FALSE(MessageBox::i()->isOpen());
  }
  void openScreen() {
    tap(kMenu + "/ChallengesButton");
    ASSERT_TRUE(untilActive(kScreen.c_str(), 1));
    frames(30);
  }
  // A row is named after its challenge.
  static std::string rowPath(int i) { return kScreen + "/Rows/TIMED_CHALLENGE_" + std::to_string(i + 1); }
  static CharacterBase* pet() { return CharacterManager::i() ? CharacterManager::i()->getCharacter(0) : nullptr; }
  // A run from the menu's Play in which the pet takes that many coins, then falls.
  void playTakingCoins(int count) {
    tap(kMenu + "/Play");
    for (int i = 0; i < 180 && !pet(); ++i) frames(1);
    ASSERT_TRUE(pet());
    frames(30);
    auto* body = pet()->gameObject()->getComponent<Collider2D>();
    for (PickUp* coin : findObjectsOfType<PickUp>()) {
      if (coin->id != "coin") continue;
      if (count-- <= 0) break;
      coin->onTriggerEnter2D(body);
    }
    frames(5);
    GameManagerBase::i()->askToContinue = false;
    GameManagerBase::i()->endGameplay();
  }
  // The stored set replaced by three known challenges, as a player's data folder holds them.
  static void storeKnownSet() {
    TimedChallenges* c = challenges();
    JSONNode stored = c->missionsPrefsId.getJSONObject();
    JSONNode list = JSONNode::array();
    struct Known {
      const char* title;
      const char* description;
      const char* key;
      float target, reward, skip;
    };
    int n = 0;
    for (const Known& k : {Known{"Coin collector", "Collect 3 coins in one run.", "pickedUpCoins", 3, 30, 40},
                           Known{"High climber", "Climb 60 m high in one run.", "height", 60, 40, 50},
                           Known{"Arcade ace", "Score 6000 points in one arcade run.", "arcadeScore", 6000, 50, 60}}) {
      Mission m;
      m.id = "TIMED_CHALLENGE_" + std::to_string(++n);
      m.title = k.title;
      m.description = k.description;
      m.icon = "sprites/ui_icon_coin";
      MissionCondition condition;
      condition.key = k.key;
      condition.condition = ">=";
      condition.value = k.target;
      m.conditions.push_back(condition);
      auto* money = component<Currency>("Commodities/Coins");
      m.reward = CommodityValue(money, k.reward);
      m.skipPrice = CurrencyValue(money, k.skip);
      list.add(JSONTransfer::objectToJSON(m));
    }
    stored.set("missions", list);
    c->missionsPrefsId.setJSONObject(stored);
    c->missionsPrefsId.setAsChanged();
    ASSERT_TRUE(JSONComponent::writeAllChanged());
  }
};

TEST_F(ChallengesSession, AChallengeMetInARunIsPaidSkipsAndTheFinalRewardAreKept) {
  Options options = sessionOptions();
  options.frames = 100000;
  startProgram(options);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  ASSERT_TRUE(closeSaleAnnouncement(3));
  frames(30);
  // The first start drew a set behind the day's gate, and the menu tells of it.
  ASSERT_TRUE(challenges());
  EXPECT_EQ(challenges()->getCurrentChallengeAmount(), 3);
  EXPECT_TRUE(challenges()->access->isRunning());
  EXPECT_TRUE(active(kBadge.c_str())) << "a set not seen yet";
  EXPECT_TRUE(active((kMenu + "/ChallengesButton").c_str())) << "shown once a set exists";
  EXPECT_TRUE(active(kLit.c_str()));
  storeKnownSet();

  restart();
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  closeBoxes();
  frames(30);
  ASSERT_EQ(challenges()->getCurrentChallengeAmount(), 3);
  EXPECT_EQ(challenges()->getCurrentChallenges()[0]->title, "Coin collector") << "the stored set, not a new one";
  EXPECT_TRUE(active(kBadge.c_str()));
  openScreen();
  EXPECT_EQ(text(kScreen + "/Counter/Number"), "1/3");
  EXPECT_EQ(text(rowPath(0) + "/Title"), "Coin collector");
  EXPECT_EQ(text(rowPath(0) + "/Description"), "Collect 3 coins in one run.");
  EXPECT_EQ(text(rowPath(0) + "/Reward"), "+30");
  EXPECT_EQ(text(rowPath(1) + "/Skip/Price"), "Skip 50");
  EXPECT_EQ(text(rowPath(0) + "/Progress/Percent"), "0%");
  EXPECT_TRUE(active((kScreen + "/NextSet/Wait").c_str()));
  EXPECT_NE(text(kScreen + "/NextSet/Wait/Time"), "") << "the time to the next set";
  EXPECT_TRUE(active((kScreen + "/FinalReward/NotYet/Info").c_str()));
  EXPECT_FALSE(active((kScreen + "/FinalReward/Open").c_str()));
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 2));
  frames(30);
  EXPECT_FALSE(active(kBadge.c_str())) << "seen, and nothing waits";

  // A run with three coins meets the first challenge: told at its end and paid.
  const float before = coins();
  playTakingCoins(3);
  ASSERT_TRUE(untilBox("Challenge complete!", 8));
  EXPECT_NE(MessageBox::i()->content->text().find("Coin collector"), std::string::npos);
  EXPECT_NE(MessageBox::i()->content->text().find("You earned 30 coins"), std::string::npos)
      << MessageBox::i()->content->text();
  closeBoxes();
  ASSERT_TRUE(untilActive(kMenu.c_str(), 5));
  frames(60);
  closeBoxes();
  EXPECT_FLOAT_EQ(coins(), before + 3 + 30) << "the run's coins and the challenge's reward";
  EXPECT_EQ(challenges()->getCurrentChallenges()[0]->getState(), Mission::State::REWARDED);

  // Two skips, paid with coins, tell the player and leave all done.
  openScreen();
  EXPECT_EQ(text(kScreen + "/Counter/Number"), "2/3");
  EXPECT_TRUE(active((rowPath(0) + "/Done").c_str()));
  EXPECT_FALSE(active((rowPath(0) + "/Skip").c_str()));
  const float beforeSkips = coins();
  tap(rowPath(1) + "/Skip");
  frames(10);
  EXPECT_FLOAT_EQ(coins(), beforeSkips - 50);
  ASSERT_TRUE(InGameNotificator::i());
  EXPECT_EQ(text(kScreen + "/Counter/Number"), "3/3");
  tap(rowPath(2) + "/Skip");
  frames(10);
  EXPECT_FLOAT_EQ(coins(), beforeSkips - 50 - 60);
  EXPECT_EQ(challenges()->getUsedSkipAmount(), 2);
  ASSERT_TRUE(untilActive((kScreen + "/FinalReward/Open").c_str(), 1)) << "all done: the chest opens";
  EXPECT_FALSE(active((kScreen + "/FinalReward/NotYet/Info").c_str())) << "the one button that opens it is Open";
  frames(30);

  // The final reward in the chest dialog, once.
  const float beforeReward = coins();
  tap(kScreen + "/FinalReward/Open");
  ASSERT_TRUE(untilActive("UI/SafeArea/ChestDialog", 1));
  EXPECT_TRUE(active("UI/SafeArea/ChestDialog/ChallengeContents"));
  EXPECT_FALSE(active("UI/SafeArea/ChestDialog/Contents"));
  frames(30);
  tap("UI/SafeArea/ChestDialog/Open");
  for (int i = 0; i < 300 && !challenges()->isFinalRewardClaimed(); ++i) frames(1);
  ASSERT_TRUE(challenges()->isFinalRewardClaimed());
  for (int i = 0; i < 120 && !MessageBox::i()->isOpen(); ++i) frames(1);
  EXPECT_NE(MessageBox::i()->title->text().find("You got"), std::string::npos) << MessageBox::i()->title->text();
  closeBoxes();
  EXPECT_FALSE(active((kScreen + "/FinalReward").c_str()));
  const float afterReward = coins();
  EXPECT_GE(afterReward, beforeReward);

  // Kept on the data folder: the set, its states, the skips and the claimed reward.
  restart();
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  closeBoxes();
  frames(30);
  EXPECT_EQ(challenges()->getCurrentChallenges()[0]->title, "Coin collector");
  EXPECT_TRUE(challenges()->areAllChallengesRewarded());
  EXPECT_EQ(challenges()->getUsedSkipAmount(), 2);
  EXPECT_TRUE(challenges()->isFinalRewardClaimed());
  EXPECT_FLOAT_EQ(coins(), afterReward);
  EXPECT_FALSE(active(kBadge.c_str()));
  EXPECT_FALSE(active(kLit.c_str())) << "all done for the day: the button fades";
  EXPECT_TRUE(active((kMenu + "/ChallengesButton").c_str()));
  openScreen();
  EXPECT_FALSE(active((kScreen + "/FinalReward").c_str()));
  EXPECT_EQ(text(kScreen + "/Counter/Number"), "3/3");
}

}  // namespace
