// Powerups in the running program: bought in the store and started from the offer that follows,
// the time left in the HUD, the coin magnet switched on in a run and off when the powerup ends
// in the middle of one, kept over restarts until its time is out; and the paid offer before a
// level.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "economy/Commodity.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Transform.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/core/GameManagerBase.h"
#include "engine/physics/Collider2D.h"
#include "game/GameInitializer.h"
#include "gameplay/pickups/PickUps.h"
#include "gameplay/pickups/PickupsGameplayComponent.h"
#include "gameplay/stats/GameplayStats.h"
#include "physics/character/CharacterManager.h"
#include "progression/powerups/Powerups.h"
#include "support/LayoutCheck.h"
#include "support/ProgramSession.h"
#include "ui/InGameNotificator.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const std::string kMenu = "UI/SafeArea/MainMenu";
const std::string kGoods = "UI/SafeArea/StoreScreen/Panel/Scroll/Viewport/Content/Goods/Grid";
const std::string kTime = "UI/SafeArea/Gameplay/Hud/Powerup/Running/Time";
const std::string kOffer = "UI/SafeArea/LevelListScreen/PowerupOffer/Panel";

class PowerupSession : public ProgramSession {
protected:
  void SetUp() override {
    Options options = sessionOptions();
    options.frames = 100000;
    startProgram(options);
    ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
    ASSERT_TRUE(closeSaleAnnouncement());
    frames(30);
  }
  static float coins() { return component<Commodity>("Commodities/Coins")->_amount(); }
  static void setCoins(float amount) {
    auto* c = component<Commodity>("Commodities/Coins");
    c->amount = amount;
    c->amountChanged();
  }
  static const Powerups::ActivePowerup* running(const std::string& id) {
    return Powerups::hasInstance() ? Powerups::i()->isPowerupActivated(id) : nullptr;
  }
  static PickUps* coinSet() { return component<PickUps>("Gameplay/Coins"); }
  static bool boxTitled(const std::string& title) {
    return MessageBox::i() && MessageBox::i()->isOpen() && MessageBox::i()->title->text() == title;
  }
  bool untilBox(const std::string& title, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !boxTitled(title); ++i) frames(1);
    frames(20);
    return boxTitled(title);
  }
  void answerOk() {
    MessageBox::i()->OnOkPressed();
    frames(30);
  }
  // The store's list scrolled until the object is well inside the view, as a finger would.
  void scrollTo(const std::string& path) {
    auto* list = component<RectTransform>("UI/SafeArea/StoreScreen/Panel/Scroll/Viewport/Content");
    GameObject* target = findObject(path);
    ASSERT_TRUE(list && target) << path;
    const Canvas* canvas = Canvas::findFor(target);
    for (float at = 0; at < 6000; at += 100) {
      list->setAnchoredPosition(Vector2(0, at));
      frames(2);
      const float y = canvas->worldToScreen(target->transform()->position()).y;
      if (y > 250 && y < 700) return;
    }
    FAIL() << path << " never comes into view";
  }
  static CharacterBase* pet() { return CharacterManager::i() ? CharacterManager::i()->getCharacter(0) : nullptr; }
  void startRun() {
    tap(kMenu + "/Play");
    for (int i = 0; i < 180 && !pet(); ++i) frames(1);
    ASSERT_TRUE(pet()) << "Play started a run";
    frames(30);
  }
  // The powerup's countdown runs out now.
  static void runOut(const std::string& id) {
    const Powerups::ActivePowerup* p = running(id);
    ASSERT_TRUE(p);
    // Twice its length back: a restarted program's clock may lag the one that started it.
    p->timer->startingTime -= 2 * p->timer->duration;
    if (p->timer->unbiasedStartingTime != -1) p->timer->unbiasedStartingTime -= 2 * p->timer->duration;
  }
};

TEST_F(PowerupSession, AMagnetBoughtInTheStoreRunsOverARestartUntilItEnds) {
  ASSERT_FLOAT_EQ(coins(), 100);
  openStoreFromMenu();
  const std::string tile = kGoods + "/coin_magnet";
  scrollTo(tile + "/Buy");
  EXPECT_EQ(text(tile + "/Title"), "Coin magnet");
  EXPECT_EQ(text(tile + "/Price/Amount"), "90");
  EXPECT_FALSE(active((tile + "/Use").c_str())) << "none held: nothing to start";
  tap(tile + "/Buy");
  EXPECT_FLOAT_EQ(coins(), 10);
  // The purchase is told first, then the start is offered.
  ASSERT_TRUE(untilBox("Coin magnet", 2));
  answerOk();
  ASSERT_TRUE(untilBox("Start Coin magnet now?", 2));
  answerOk();
  ASSERT_TRUE(untilBox("Coin magnet is on!", 1));
  EXPECT_NE(MessageBox::i()->content->text().find("5 min"), std::string::npos) << MessageBox::i()->content->text();
  answerOk();
  ASSERT_TRUE(running("coin_magnet"));
  EXPECT_EQ(component<Inventory>("Items/PowerupInventory")->Length(), 0u) << "the started one left the inventory";
  frames(70);
  EXPECT_TRUE(active((tile + "/Active").c_str())) << "the tile shows the time left";
  EXPECT_FALSE(active((tile + "/Buy").c_str()));
  EXPECT_FALSE(active((tile + "/Use").c_str()));
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 2));
  frames(30);

  // In a run the HUD counts down and the coins are drawn toward the pet.
  startRun();
  EXPECT_NE(text(kTime).find("min"), std::string::npos) << text(kTime);
  EXPECT_TRUE(active("Powerups/Magnet/Effect"));
  EXPECT_TRUE(coinSet()->magnetTarget.get()) << "the magnet pulls";

  // A restart in the middle of the run keeps the powerup; the next run pulls again.
  frames(30);
  restart();
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  frames(30);
  ASSERT_TRUE(running("coin_magnet"));
  EXPECT_GT(running("coin_magnet")->timer->_secsLeft(), 0);
  EXPECT_FALSE(coinSet()->magnetTarget.get()) << "no pull on the menu";
  startRun();
  ASSERT_TRUE(coinSet()->magnetTarget.get());

  // Its end in the middle of the run stops the pull at once and tells the player.
  runOut("coin_magnet");
  frames(3);
  EXPECT_FALSE(running("coin_magnet"));
  EXPECT_FALSE(active("Powerups/Magnet/Effect"));
  EXPECT_FALSE(coinSet()->magnetTarget.get()) << "the effect ends with the powerup";
  frames(70);
  EXPECT_FALSE(active("UI/SafeArea/Gameplay/Hud/Powerup/Running"));

  frames(30);
  restart();
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  frames(30);
  EXPECT_FALSE(running("coin_magnet")) << "an ended powerup stays ended";
  EXPECT_FLOAT_EQ(coins(), 10);
}

// The full reset (the initializer's, which reloads the game) takes a running powerup with
// everything else: it is off in the registry at once, after the reload and after a restart.
TEST_F(PowerupSession, AFullResetEndsARunningPowerupForGood) {
  openStoreFromMenu();
  const std::string tile = kGoods + "/coin_magnet";
  scrollTo(tile + "/Buy");
  tap(tile + "/Buy");
  ASSERT_FLOAT_EQ(coins(), 10);
  ASSERT_TRUE(untilBox("Coin magnet", 2));
  answerOk();
  ASSERT_TRUE(untilBox("Start Coin magnet now?", 2));
  answerOk();
  ASSERT_TRUE(untilBox("Coin magnet is on!", 1));
  answerOk();
  ASSERT_TRUE(running("coin_magnet"));
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 2));
  frames(30);

  auto* initializer = component<GameInitializer>("GameInitializer");
  ASSERT_TRUE(initializer);
  initializer->forceInitAndReload();
  EXPECT_FALSE(running("coin_magnet")) << "the reset ends it before the reload";
  // The boot scene first, then the main scene again.
  for (int i = 0; i < 600 && active(kMenu.c_str()); ++i) frames(1);
  ASSERT_FALSE(active(kMenu.c_str()));
  ASSERT_TRUE(untilActive(kMenu.c_str(), 20));
  closeSaleAnnouncement();
  frames(30);
  EXPECT_FALSE(running("coin_magnet")) << "the reloaded game starts without it";
  EXPECT_FLOAT_EQ(coins(), 100) << "the first-run coins again";
  startRun();
  EXPECT_FALSE(active("Powerups/Magnet/Effect"));
  EXPECT_FALSE(coinSet()->magnetTarget.get()) << "no pull after the reset";

  restart();
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  frames(30);
  EXPECT_FALSE(running("coin_magnet")) << "nor after a restart";
}

// Two powerups bought and started: the HUD shows each, its own icon and time left, one above the
// other and clear of the rest of the HUD; over a restart both still show, and the one that ends
// first leaves the other standing.
TEST_F(PowerupSession, TwoRunningPowerupsEachShowInTheHud) {
  setCoins(500);
  openStoreFromMenu();
  for (const char* id : {"coin_magnet", "double_coins"}) {
    const std::string tile = kGoods + "/" + id;
    scrollTo(tile + "/Buy");
    const std::string name = text(tile + "/Title");
    tap(tile + "/Buy");
    ASSERT_TRUE(untilBox(name, 2)) << id;
    answerOk();
    ASSERT_TRUE(untilBox("Start " + name + " now?", 2));
    answerOk();
    ASSERT_TRUE(untilBox(name + " is on!", 1));
    answerOk();
    ASSERT_TRUE(running(id));
  }
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 2));
  frames(30);

  const std::string hud = "UI/SafeArea/Gameplay/Hud/";
  auto shows = [&](const std::string& display, const std::string& icon, const std::string& minutes) {
    SCOPED_TRACE(display);
    ASSERT_TRUE(active((hud + display + "/Running").c_str()));
    auto* image = component<Image>((hud + display + "/Running/Icon").c_str());
    ASSERT_TRUE(image && image->sprite);
    EXPECT_EQ(image->sprite->sourcePath, icon);
    EXPECT_NE(text(hud + display + "/Running/Time").find(minutes), std::string::npos)
        << text(hud + display + "/Running/Time");
  };
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE(launch ? "after a restart" : "first launch");
    startRun();
    frames(70);
    shows("Powerup", "sprites/powerup_magnet", "min");
    shows("Powerup2", "sprites/powerup_double", "min");
    EXPECT_NE(text(hud + "Powerup/Running/Time"), text(hud + "Powerup2/Running/Time")) << "each its own time";
    layoutcheck::expectClean("the HUD with two powerups running");
    if (launch == 0) {
      restart();
      ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
      frames(30);
    }
  }

  // The first one ends: the other keeps its place and time.
  runOut("coin_magnet");
  frames(70);
  EXPECT_FALSE(active((hud + "Powerup/Running").c_str()));
  shows("Powerup2", "sprites/powerup_double", "min");
  EXPECT_TRUE(running("double_coins"));
}

// A powerup kept for later waits in the inventory: the menu's store button says so, and the
// tile's Start button starts it; a restart long after its start finds it ended, with the banner.
TEST_F(PowerupSession, AKeptPowerupStartsFromTheStoreAndEndsWhileTheGameIsClosed) {
  setCoins(500);
  openStoreFromMenu();
  const std::string tile = kGoods + "/double_coins";
  scrollTo(tile + "/Buy");
  tap(tile + "/Buy");
  ASSERT_TRUE(untilBox("Double coins", 2));
  answerOk();
  ASSERT_TRUE(untilBox("Start Double coins now?", 2));
  MessageBox::i()->OnCancelPressed();
  frames(30);
  EXPECT_FALSE(running("double_coins"));
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 2));
  frames(30);
  EXPECT_TRUE(active((kMenu + "/StoreButton/PowerupReady").c_str())) << "a powerup waits";

  restart();
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  frames(30);
  openStoreFromMenu();
  scrollTo(tile + "/Use");
  ASSERT_TRUE(active((tile + "/Use").c_str()));
  tap(tile + "/Use");
  ASSERT_TRUE(untilBox("Double coins is on!", 1));
  EXPECT_NE(MessageBox::i()->content->text().find("3 min"), std::string::npos) << "its own duration";
  answerOk();
  ASSERT_TRUE(running("double_coins"));
  EXPECT_TRUE(active((tile + "/Active").c_str()));

  // In a run every coin the pet touches counts twice.
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 2));
  frames(30);
  startRun();
  auto* counter = component<PickupsGameplayComponent>("Gameplay/Coins");
  ASSERT_TRUE(counter);
  auto* body = pet()->gameObject()->getComponent<Collider2D>();
  ASSERT_TRUE(body);
  int touched = 0;
  for (PickUp* coin : findObjectsOfType<PickUp>())
    if (coin->id == "coin" && coin->gameObject()->activeInHierarchy() && touched < 3) {
      coin->onTriggerEnter2D(body);
      ++touched;
    }
  ASSERT_EQ(touched, 3);
  EXPECT_EQ(counter->_totalPickedUpAmount(), 6);

  frames(30);
  restart(std::chrono::system_clock::now() + std::chrono::minutes(10));
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  for (int i = 0; i < 120 && running("double_coins"); ++i) frames(1);
  EXPECT_FALSE(running("double_coins"));
  ASSERT_TRUE(InGameNotificator::i());
  auto told = [] {
    const auto& banners = InGameNotificator::i()->shownTexts();
    return std::find(banners.begin(), banners.end(), "Double coins has worn off.") != banners.end();
  };
  for (int i = 0; i < 600 && !told(); ++i) frames(1);
  EXPECT_TRUE(told());
  EXPECT_FALSE(active((kMenu + "/StoreButton/PowerupReady").c_str()));
}

// After the first run the level list offers a powerup for coins: the question, the payment
// and the start; with a powerup running the offer stays away.
TEST_F(PowerupSession, TheLevelListOffersAPowerupAfterTheFirstRun) {
  runAndEndAtOnce(kMenu.c_str());
  if (MessageBox::i()->isOpen()) answerOk();
  setCoins(200);
  tap(kMenu + "/LevelsButton");
  ASSERT_TRUE(untilActive("UI/SafeArea/LevelListScreen", 2));
  frames(40);
  ASSERT_TRUE(active(kOffer.c_str()));
  const std::string name = text(kOffer + "/Name");
  ASSERT_TRUE(name == "Coin magnet" || name == "Double coins") << name;
  tap(kOffer);
  ASSERT_TRUE(untilBox("Start " + name + "?", 1));
  EXPECT_NE(MessageBox::i()->content->text().find("90 coins"), std::string::npos) << MessageBox::i()->content->text();
  EXPECT_FALSE(active(kOffer.c_str())) << "one panel at a time";
  answerOk();
  ASSERT_TRUE(untilBox(name + " is on!", 1));
  answerOk();
  EXPECT_FLOAT_EQ(coins(), 110);
  const std::string id = name == "Coin magnet" ? "coin_magnet" : "double_coins";
  ASSERT_TRUE(running(id));

  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 2));
  frames(30);
  tap(kMenu + "/LevelsButton");
  ASSERT_TRUE(untilActive("UI/SafeArea/LevelListScreen", 2));
  frames(40);
  EXPECT_FALSE(active(kOffer.c_str())) << "no second powerup while one runs";

  restart();
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  EXPECT_TRUE(running(id));
  EXPECT_FLOAT_EQ(coins(), 110);
}

}  // namespace
