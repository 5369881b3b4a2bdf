// The prize wheel in the running program: reached from the menu's wheel button, a spin paid with
// the first start's 100 coins when it ends (not when it starts), the pointer stopping on the
// prize, the prize handed out through the result box, the menu's badge gone with the coins, and
// the prize and the next price still there after a restart on the same data folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "economy/Commodity.h"
#include "economy/containers/AutoCommodityValueContainer.h"
#include "economy/containers/ItemContainer.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Find.h"
#include "engine/core/Transform.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "progression/rewards/ContainerDisplay.h"
#include "progression/sweepstakes/SweepstakeDisplay.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const char* const kMenu = "UI/SafeArea/MainMenu";
const char* const kScreen = "UI/SafeArea/WheelScreen";
const std::string kWheel = std::string(kScreen) + "/Wheel";

struct Draw {
  const char* name;
  uint64_t seed;
  bool outfit;  // the seed's spin wins an outfit, else coins
};

class WheelSession : public ProgramSession, public ::testing::WithParamInterface<Draw> {
protected:
  static float coins() {
    auto* c = component<Commodity>("Commodities/Coins");
    return c ? c->_amount() : -1;
  }
  static float energy() {
    auto* e = component<Commodity>("Commodities/Energy");
    return e ? e->_amount() : -1;
  }
  static SweepstakeDisplay* wheel() { return component<SweepstakeDisplay>(kWheel.c_str()); }
  // The screen point (540x960, y from the bottom) at the centre of the object.
  static Vector2 onScreen(const std::string& path) {
    GameObject* g = findObject(path);
    const Canvas* canvas = g ? Canvas::findFor(g) : nullptr;
    return canvas ? canvas->worldToScreen(g->transform()->position()) : Vector2(-1, -1);
  }
  static std::string cellTitle(Transform* cells, int i) {
    auto* tile = cells->getChild(i)->gameObject()->getComponent<ContainerDisplay>();
    return tile ? tile->_title() : std::string("(no tile)");
  }
  bool boxOpen() const { return MessageBox::i() && MessageBox::i()->isOpen(); }
};

// The sale's box closed with the back key, the wheel's button, Spin, and the back key for the
// result box (which, for an amount the opener offers to double, declines the doubling).
const char* const kInput = R"(@screen 540x960
3.500000 key Escape down
3.600000 key Escape up
4.000000 395 55 down
4.100000 395 55 up
5.000000 145 260 down
5.100000 145 260 up
12.000000 key Escape down
12.100000 key Escape up
)";

TEST_P(WheelSession, ASpinFromTheMenuPaysAtItsEndAndItsPrizeStays) {
  Options options = sessionOptions();
  options.frames = 100000;
  options.seed = GetParam().seed;
  options.replay = script(kInput);
  startProgram(options);
  ASSERT_TRUE(untilActive(kMenu, 15));
  until(3.9);
  ASSERT_FALSE(boxOpen()) << "the sale's box closed";
  EXPECT_TRUE(active("UI/SafeArea/MainMenu/WheelButton/CanSpin")) << "100 coins pay a spin";
  // The script's taps land on the button and on Spin.
  Vector2 button = onScreen(std::string(kMenu) + "/WheelButton");
  EXPECT_NEAR(button.x, 395, 3);
  EXPECT_NEAR(button.y, 55, 3);

  until(4.9);
  ASSERT_TRUE(active(kScreen));
  ASSERT_TRUE(wheel());
  EXPECT_EQ(text(std::string(kScreen) + "/Spin/Price"), "Spin for 100");
  Vector2 spin = onScreen(std::string(kScreen) + "/Spin");
  EXPECT_NEAR(spin.x, 145, 3);
  EXPECT_NEAR(spin.y, 260, 3);
  // Every prize has its cell.
  Transform* cells = findObject(kWheel + "/Cells")->transform();
  ASSERT_EQ(cells->childCount(), 12);
  EXPECT_EQ(cellTitle(cells, 0), "Red cap");

  until(5.3);
  ASSERT_TRUE(wheel()->isRunning());
  EXPECT_FLOAT_EQ(coins(), 100) << "the price is taken when the spin ends";
  EXPECT_FALSE(active((std::string(kScreen) + "/Back").c_str())) << "no leaving in the middle of a spin";
  for (int i = 0; i < 60 * 6 && wheel()->isRunning(); ++i) frames(1);
  ASSERT_FALSE(wheel()->isRunning());
  ASSERT_TRUE(wheel()->_lastWonContainer());
  EXPECT_EQ(wheel()->_currentStep(), wheel()->_stepAmount());
  const int won = wheel()->_currentContainerIndex();
  EXPECT_EQ(cells->getChild(won)->position().x, findObject(kWheel + "/Pointer")->transform()->position().x)
      << "the pointer stands on the prize's cell";
  ASSERT_TRUE(boxOpen());
  EXPECT_NE(MessageBox::i()->title->text().find("You got"), std::string::npos) << MessageBox::i()->title->text();

  // What it was, as the cell shows it.
  auto* item = dynamic_cast<ItemContainer*>(wheel()->_lastWonContainer());
  auto* amount = dynamic_cast<AutoCommodityValueContainer*>(wheel()->_lastWonContainer());
  ASSERT_TRUE(GetParam().outfit ? item != nullptr : amount != nullptr);
  const std::string itemId = item ? item->itemId : std::string();
  const std::string inventory = item && item->targetInventory.get() ? item->targetInventory->gameObject()->name() : "";
  const float coinsWon = amount ? amount->_value()->amount : 0;
  EXPECT_EQ(cellTitle(cells, won),
            item ? item->_item()->_data().getString("title", "") : amount->_value()->getAmountString(true));
  EXPECT_FLOAT_EQ(coins(), coinsWon) << "100 paid at the end, the prize added";

  until(12.5);
  EXPECT_FALSE(boxOpen());
  EXPECT_TRUE(active((std::string(kScreen) + "/Back").c_str()));
  EXPECT_EQ(text(std::string(kScreen) + "/Spin/Price"), "Spin for 150");
  EXPECT_FLOAT_EQ(coins(), coinsWon) << "declining the doubling costs nothing";
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu, 2));
  frames(30);
  // The badge shows while a spin can be paid: 150 coins, or the two energy of the other price.
  EXPECT_EQ(active("UI/SafeArea/MainMenu/WheelButton/CanSpin"), coinsWon >= 150 || energy() >= 2);

  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(30);
  EXPECT_FLOAT_EQ(coins(), coinsWon);
  if (item) {
    auto* owned = component<Inventory>(("Items/" + inventory).c_str());
    ASSERT_TRUE(owned) << inventory;
    EXPECT_TRUE(owned->hasItemWithId(itemId)) << itemId << " is in " << inventory << " after the restart";
  }
  ASSERT_TRUE(closeSaleAnnouncement(2) || !boxOpen());
  tap(std::string(kMenu) + "/WheelButton");
  ASSERT_TRUE(untilActive(kScreen, 2));
  frames(30);
  EXPECT_EQ(text(std::string(kScreen) + "/Spin/Price"), "Spin for 150") << "the ladder's rung is stored";
}

// The other two ways to spin: the free spin of the day (nothing paid, the ladder not stepped, the
// next one a day away, also after a restart) and the spin paid with energy at its end.
class WheelOtherSpins : public WheelSession {
protected:
  // One spin from its button to its result box closed with the back key.
  void spinWith(const std::string& button) {
    tap(button);
    ASSERT_TRUE(wheel()->isRunning()) << button;
    for (int i = 0; i < 60 * 6 && wheel()->isRunning(); ++i) frames(1);
    ASSERT_FALSE(wheel()->isRunning());
    for (int i = 0; i < 60 && !boxOpen(); ++i) frames(1);
    ASSERT_TRUE(boxOpen()) << "the prize's box";
    press(KeyCode::Escape);
    for (int i = 0; i < 60 && boxOpen(); ++i) frames(1);
    frames(10);
  }
  static float prizeCoins() {
    auto* amount = dynamic_cast<AutoCommodityValueContainer*>(wheel()->_lastWonContainer());
    return amount ? amount->_value()->amount : 0;
  }
};

TEST_F(WheelOtherSpins, TheFreeSpinOfTheDayAndTheEnergySpin) {
  const std::string screen = kScreen;
  Options options = sessionOptions();
  options.frames = 100000;
  options.seed = 4;
  startProgram(options);
  ASSERT_TRUE(untilActive(kMenu, 15));
  until(3.5);
  ASSERT_TRUE(closeSaleAnnouncement(2) || !boxOpen());
  tap(std::string(kMenu) + "/WheelButton");
  ASSERT_TRUE(untilActive(kScreen, 2));
  frames(30);
  ASSERT_TRUE(active((screen + "/FreeSpin/Ready").c_str())) << "a first free spin waits";
  EXPECT_EQ(text(screen + "/SpinEnergy/Price"), "Spin for 2");

  const float coinsBefore = coins(), energyBefore = energy();
  spinWith(screen + "/FreeSpin/Ready");
  EXPECT_FLOAT_EQ(coins(), coinsBefore + prizeCoins()) << "nothing paid";
  EXPECT_FLOAT_EQ(energy(), energyBefore);
  EXPECT_EQ(text(screen + "/Spin/Price"), "Spin for 100") << "a free spin does not step the ladder";
  EXPECT_FALSE(active((screen + "/FreeSpin/Ready").c_str()));
  EXPECT_TRUE(active((screen + "/FreeSpin/Wait").c_str())) << "the next free spin counts down";

  const float coinsAfterFree = coins();
  spinWith(screen + "/SpinEnergy");
  EXPECT_FLOAT_EQ(energy(), energyBefore - 2) << "two energy paid at the end";
  EXPECT_FLOAT_EQ(coins(), coinsAfterFree + prizeCoins());
  EXPECT_EQ(text(screen + "/Spin/Price"), "Spin for 150") << "a paid spin steps the ladder";

  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(30);
  ASSERT_TRUE(closeSaleAnnouncement(2) || !boxOpen());
  tap(std::string(kMenu) + "/WheelButton");
  ASSERT_TRUE(untilActive(kScreen, 2));
  frames(30);
  EXPECT_FALSE(active((screen + "/FreeSpin/Ready").c_str())) << "one free spin a day, also after a restart";
  EXPECT_TRUE(active((screen + "/FreeSpin/Wait").c_str()));
  EXPECT_NE(text(screen + "/FreeSpin/Wait/Time"), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, WheelSession, ::testing::Values(Draw{"AnOutfit", 10, true}, Draw{"Coins", 4, false}),
                         [](const ::testing::TestParamInfo<Draw>& info) { return std::string(info.param.name); });

}  // namespace
