// The store in the running program: opened from the menu's button and by running out of
// energy, an energy refill bought with coins, and what was bought still there after a restart
// on the same data folder.
#include <gtest/gtest.h>

#include "economy/Commodity.h"
#include "economy/store/Storefront.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "progression/energy/Energy.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const char* const kMenu = "UI/SafeArea/MainMenu";
const char* const kStore = "UI/SafeArea/StoreScreen";
const std::string kGoods = "UI/SafeArea/StoreScreen/Panel/Scroll/Viewport/Content/Goods/Grid";
const std::string kCash = "UI/SafeArea/StoreScreen/Panel/Scroll/Viewport/Content/CashSection/Grid";

class StoreSession : public ProgramSession {
protected:
  void start() {
    Options options = sessionOptions();
    options.frames = 100000;
    startProgram(options);
  }
  void restart() {
    program->finish();
    program.reset();
    frame = 0;
    Options options;
    options.headless = true;
    options.dataDir = data.string();
    options.frames = 100000;
    game::unwire();
    program = std::make_unique<Program>(options, [this](const std::string& line) { reports.push_back(line); });
    ASSERT_TRUE(program->start());
  }
  bool untilActive(const char* path, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !active(path); ++i) frames(1);
    return active(path);
  }
  // The menu after the splash and its entrance.
  bool toMenu() {
    if (!untilActive(kMenu, 15)) return false;
    frames(60);
    return true;
  }
  void tap(const std::string& path) {
    GameObject* g = findObject(path);
    ASSERT_TRUE(g && g->activeInHierarchy()) << path;
    const Canvas* canvas = Canvas::findFor(g);
    ASSERT_TRUE(canvas) << path;
    Vector2 at = canvas->worldToScreen(g->transform()->position());
    Input::queuePointer(0, true, at);
    frames(2);
    Input::queuePointer(0, false, at);
    frames(3);
  }
  void press(KeyCode key) {
    Input::queueKey(key, true);
    frames(2);
    Input::queueKey(key, false);
    frames(3);
  }
  static float coins() {
    auto* c = component<Commodity>("Commodities/Coins");
    return c ? c->_amount() : -1;
  }
  static Energy* energy() { return component<Energy>("Commodities/Energy"); }
  static void setEnergy(float amount) {
    Energy* e = energy();
    ASSERT_TRUE(e);
    e->amount = amount;
    e->amountChanged();
  }
  static std::string text(const std::string& path) {
    auto* t = component<Text>(path.c_str());
    return t ? t->text() : std::string("(none)");
  }
  static size_t tiles(const std::string& grid) {
    GameObject* g = findObject(grid);
    return g ? g->childCount() : 0;
  }
};

TEST_F(StoreSession, AnEnergyRefillBoughtWithCoinsIsKept) {
  start();
  ASSERT_TRUE(toMenu());
  ASSERT_EQ(coins(), 100) << "a new player's coins";
  const float max = energy()->_maxAmount();
  ASSERT_GT(max, 2);
  setEnergy(max - 2);

  tap(std::string(kMenu) + "/StoreButton");
  ASSERT_TRUE(untilActive(kStore, 1));
  EXPECT_FALSE(active(kMenu));
  frames(5);
  EXPECT_EQ(tiles(kGoods), 6u) << "refill, bigger battery, energy pack and three outfits";
  EXPECT_EQ(tiles(kCash), 5u) << "three coin packs, no ads, the starter bundle";
  EXPECT_EQ(text(std::string(kStore) + "/CoinCounter/Amount"), "100");

  // The refill: 60 of the 100 coins, the energy to the top, and the confirmation.
  const std::string refill = kGoods + "/StoreCommodity_0";
  EXPECT_EQ(text(refill + "/Title"), "Energy refill");
  EXPECT_EQ(text(refill + "/Buy/Price/Amount"), "60");
  EXPECT_FALSE(active((refill + "/Amount").c_str())) << "a refill shows no amount";
  tap(refill + "/Buy");
  EXPECT_EQ(coins(), 40);
  EXPECT_EQ(energy()->amount, max);
  frames(30);
  ASSERT_TRUE(MessageBox::i() && MessageBox::i()->isOpen());
  EXPECT_EQ(MessageBox::i()->title->text(), "Energy refill");
  frames(90);
  EXPECT_EQ(text(std::string(kStore) + "/CoinCounter/Amount"), "40") << "the store's counter counts down to it";

  // A full energy cannot be refilled again: nothing is paid.
  press(KeyCode::Escape);
  frames(30);
  ASSERT_FALSE(MessageBox::i()->isOpen());
  tap(refill + "/Buy");
  EXPECT_EQ(coins(), 40);

  // The outfits carry their catalog's level locks; an outfit too dear is not bought.
  EXPECT_TRUE(active((kGoods + "/pogo_candy/Locked").c_str()));
  EXPECT_EQ(text(kGoods + "/pogo_candy/Locked/Level"), "LEVEL 4");
  EXPECT_FALSE(active((kGoods + "/pogo_candy/Buy").c_str()));
  EXPECT_TRUE(active((kGoods + "/top_cap/Buy").c_str()));

  // The cash section shows its packages' bonuses over the smallest one.
  EXPECT_FALSE(active((kCash + "/coins_small/Bonus").c_str()));
  EXPECT_EQ(text(kCash + "/coins_medium/Bonus/Label"), "+10%");
  EXPECT_EQ(text(kCash + "/coins_large/Bonus/Label"), "+20%");

  // Back leaves the store for the menu.
  frames(30);
  if (MessageBox::i()->isOpen()) press(KeyCode::Escape);
  frames(30);
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu, 1));
  EXPECT_FALSE(active(kStore));

  frames(30);
  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  EXPECT_EQ(coins(), 40);
  EXPECT_EQ(energy()->amount, max);
}

TEST_F(StoreSession, RunningOutOfEnergyOpensTheStore) {
  start();
  ASSERT_TRUE(toMenu());
  setEnergy(0);
  tap(std::string(kMenu) + "/Play");
  ASSERT_TRUE(untilActive(kStore, 1)) << "out of energy, Play opens the store";
  EXPECT_EQ(coins(), 100) << "nothing was paid";
  frames(5);
  tap(kGoods + "/StoreCommodity_0/Buy");
  EXPECT_EQ(energy()->amount, energy()->_maxAmount());
  EXPECT_EQ(coins(), 40);
  frames(30);
  press(KeyCode::Escape);  // the confirmation
  frames(30);
  ASSERT_FALSE(MessageBox::i()->isOpen());
  // Short of coins for the bigger battery (250): the coins ask whether to get more; the back
  // key answers no, and nothing was paid.
  tap(kGoods + "/StoreCommodity_1/Buy");
  frames(30);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  EXPECT_EQ(MessageBox::i()->title->text(), "Not enough coins");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(MessageBox::i()->isOpen());
  EXPECT_TRUE(active(kStore));
  EXPECT_EQ(coins(), 40);
  press(KeyCode::Escape);  // the store
  ASSERT_TRUE(untilActive(kMenu, 1)) << "back where the player came from";
}

}  // namespace
