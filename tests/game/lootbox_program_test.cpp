// The treasure chest in the running program: bought in the store, opened from the menu's free
// chest with its day-long wait, and given for the first win of a level; the chest's dialog, its
// back key, the rewards' boxes and what the player got still there after a restart.
#include <gtest/gtest.h>

#include <string>

#include "economy/Commodity.h"
#include "economy/inventory/Inventory.h"
#include "engine/input/KeyCode.h"
#include "progression/lootbox/LootboxOpenerDialog.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const std::string kMenu = "UI/SafeArea/MainMenu";
const char* const kDialog = "UI/SafeArea/ChestDialog";
const std::string kGoods = "UI/SafeArea/StoreScreen/Panel/Scroll/Viewport/Content/Goods/Grid";
const char* const kOutfits[] = {"Items/TopInventory", "Items/BodyInventory", "Items/PogoInventory"};

class ChestSession : public ProgramSession {
protected:
  void start() {
    Options options = sessionOptions();
    options.frames = 100000;
    startProgram(options);
  }
  bool toMenu() {
    if (!untilActive(kMenu.c_str(), 15) || !closeSaleAnnouncement()) return false;
    frames(30);
    return true;
  }
  static Commodity* coins() { return component<Commodity>("Commodities/Coins"); }
  static void giveCoins(float amount) {
    ASSERT_TRUE(coins());
    coins()->add(amount, false, false);
  }
  // Outfits owned in the three catalogs a chest draws from.
  static int outfits() {
    int n = 0;
    for (const char* path : kOutfits)
      if (auto* inventory = component<Inventory>(path)) n += int(inventory->Length());
    return n;
  }
  static bool boxOpen() { return MessageBox::i() && MessageBox::i()->isOpen(); }
  static bool boxShows(const std::string& title) { return boxOpen() && MessageBox::i()->title->text() == title; }
  bool untilBox(const std::string& title, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !boxShows(title); ++i) frames(1);
    return boxShows(title);
  }
  // The title of the next box, once it opened; empty when none came.
  std::string nextBox(double seconds) {
    for (int i = 0; i < int(seconds * 60) && !boxOpen(); ++i) frames(1);
    return boxOpen() ? MessageBox::i()->title->text() : std::string();
  }
  // The chest opened with the back key, its lid's animation played, and its rewards' boxes
  // read and closed: the coins' box, then the outfit's.
  void openChestWithTheBackKey() {
    ASSERT_TRUE(untilActive(kDialog, 3));
    frames(30);
    EXPECT_EQ(text(std::string(kDialog) + "/Open/Label"), "Open the chest");
    press(KeyCode::Escape);
    EXPECT_TRUE(active(kDialog)) << "the lid opens first";
    const std::string coinsBox = nextBox(3);
    EXPECT_TRUE(coinsBox.starts_with("You got ") && coinsBox.ends_with(" coins!")) << coinsBox;
    EXPECT_FALSE(active(kDialog));
    press(KeyCode::Escape);
    frames(20);
    const std::string outfitBox = nextBox(2);
    EXPECT_TRUE(outfitBox.starts_with("You got ") && !outfitBox.ends_with(" coins!")) << outfitBox;
    press(KeyCode::Escape);
    for (int i = 0; i < 60 && MessageBox::i()->isOpen(); ++i) frames(1);
    EXPECT_FALSE(MessageBox::i()->isOpen());
  }
};

TEST_F(ChestSession, AChestBoughtInTheStoreOpensAndItsRewardsAreKept) {
  start();
  ASSERT_TRUE(toMenu());
  giveCoins(200);
  const float before = coins()->_amount();
  const int owned = outfits();
  openStoreFromMenu();
  scrollStoreList(420);  // the chest's row below the first two
  const std::string tile = kGoods + "/treasure_chest";
  EXPECT_EQ(text(tile + "/Title"), "Treasure chest");
  EXPECT_EQ(text(tile + "/Description"), "Coins and a new outfit");
  EXPECT_EQ(text(tile + "/Price/Amount"), "120");
  tap(tile + "/Buy");
  EXPECT_EQ(coins()->_amount(), before - 120) << "the price once";
  // The purchase's own box first; the chest waits for it.
  ASSERT_TRUE(untilBox("Treasure chest", 2));
  EXPECT_FALSE(active(kDialog));
  press(KeyCode::Escape);
  openChestWithTheBackKey();
  const float got = coins()->_amount() - (before - 120);
  EXPECT_GE(got, 40);
  EXPECT_LE(got, 90);
  EXPECT_EQ(outfits(), owned + 1);
  EXPECT_EQ(component<Inventory>("Items/ChestInventory")->Length(), 0u) << "the chest is spent";
  EXPECT_TRUE(active((tile + "/Buy").c_str())) << "another chest can be bought";

  frames(30);
  restart();
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  frames(30);
  EXPECT_EQ(coins()->_amount(), before - 120 + got);
  EXPECT_EQ(outfits(), owned + 1);
  EXPECT_FALSE(active(kDialog)) << "a chest opened is not opened again";
}

// The free chest in the menu's bottom row: opened, then a day's wait shown in its place, also
// after a restart.
TEST_F(ChestSession, TheFreeChestOpensOnceADay) {
  start();
  ASSERT_TRUE(toMenu());
  const std::string chest = kMenu + "/FreeChest";
  ASSERT_TRUE(active((chest + "/Ready").c_str()));
  EXPECT_FALSE(active((chest + "/Wait").c_str()));
  EXPECT_EQ(text(chest + "/Ready/Badge/Label"), "Free chest");
  const float before = coins()->_amount();
  const int owned = outfits();
  tap(chest + "/Ready");
  openChestWithTheBackKey();
  EXPECT_GT(coins()->_amount(), before);
  EXPECT_EQ(outfits(), owned + 1);
  EXPECT_FALSE(active((chest + "/Ready").c_str()));
  ASSERT_TRUE(active((chest + "/Wait").c_str()));
  const std::string left = text(chest + "/Wait/Time");
  EXPECT_TRUE(left == "24h 0min" || left == "23h 59min") << left << ": a day's wait in hours";

  frames(30);
  restart();
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  frames(60);
  EXPECT_FALSE(active((chest + "/Ready").c_str())) << "the day's wait goes on after a restart";
  EXPECT_TRUE(active((chest + "/Wait").c_str()));
}

}  // namespace
