// The main scene's container opener in the running program, reached as the economy reaches it
// (through the rewards' contract): the question before a priced opening, an outfit delivered
// into its inventory, a coin reward offered twice over and doubled for its price, and the back
// key on each box taking its safe answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/Installed.h"
#include "contracts/Rewards.h"
#include "economy/Commodity.h"
#include "economy/containers/CommodityValueContainer.h"
#include "economy/containers/ItemContainer.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/input/KeyCode.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const std::string kBox = "UI/SafeArea/MessageBox";

class OpenerSession : public ProgramSession {
protected:
  // The box's title and content as shown, once it slid in.
  std::string shownBox() {
    for (int i = 0; i < 60 && !MessageBox::i()->isOpen(); ++i) frames(1);
    frames(20);
    if (!MessageBox::i()->isOpen()) return "(no box)";
    return text(kBox + "/Title") + " | " + text(kBox + "/Content");
  }
  static Commodity* coins() { return component<Commodity>("Commodities/Coins"); }
  static Inventory* tops() { return component<Inventory>("Items/TopInventory"); }
  // Asks the scene's opener through the contract, as an inventory tile does.
  void ask(std::shared_ptr<CommonContainer> container) {
    contracts::Rewards* rewards = contracts::get<contracts::Rewards>();
    ASSERT_TRUE(rewards);
    ASSERT_TRUE(rewards->askToOpen(std::move(container), [this](bool doubled) { heard.push_back(doubled); }));
  }
  std::vector<bool> heard;
};

TEST_F(OpenerSession, AnOutfitBoxAskedAndOpenedThroughTheContract) {
  ASSERT_TRUE(startAtTheMenu());
  auto cap = std::make_shared<ItemContainer>();
  cap->setContent("top_cap", component<Catalog>("Items/TopCatalog"), tops());
  cap->_price(std::make_shared<CommodityValue>(coins(), 10));
  const float had = coins()->amount;
  ASSERT_GE(had, 10);

  // The back key on the question declines it: nothing paid, nothing given, nothing heard.
  ask(cap);
  EXPECT_EQ(shownBox(), "Open the box? | Open Red cap for 10 coins?");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(MessageBox::i()->isOpen());
  EXPECT_EQ(coins()->amount, had);
  EXPECT_FALSE(tops()->hasItemWithId("top_cap"));

  ask(cap);
  ASSERT_EQ(shownBox(), "Open the box? | Open Red cap for 10 coins?");
  tap(kBox + "/Buttons/YesNo/YesButton");
  EXPECT_EQ(shownBox(), "You got Red cap! | It's yours now. ");
  EXPECT_TRUE(tops()->hasItemWithId("top_cap"));
  EXPECT_EQ(coins()->amount, had - 10);
  EXPECT_EQ(heard, std::vector<bool>{false});
  tap(kBox + "/Buttons/Ok/OkButton");
  frames(30);
  EXPECT_FALSE(MessageBox::i()->isOpen());
}

TEST_F(OpenerSession, CoinsOfferedTwiceOverAndDoubledForTheirPrice) {
  ASSERT_TRUE(startAtTheMenu());
  const float had = coins()->amount;
  auto reward = [] {
    auto c = std::make_shared<CommodityValueContainer>(std::make_shared<CommodityValue>(coins(), 50));
    c->setCanBeDoubled(true);
    return c;
  };

  ask(reward());
  EXPECT_EQ(shownBox(), "Open the box? | Open 50 coins for free?");
  tap(kBox + "/Buttons/YesNo/YesButton");
  EXPECT_EQ(shownBox(), "You got 50 coins! | Double it for 20 coins?");
  EXPECT_EQ(text(kBox + "/Amount"), "50");
  EXPECT_EQ(coins()->amount, had + 50);
  EXPECT_TRUE(heard.empty()) << "the opening waits for the answer";
  tap(kBox + "/Buttons/YesNo/YesButton");
  EXPECT_EQ(shownBox(), "Doubled! | That makes 100 coins in all.");
  EXPECT_EQ(coins()->amount, had + 80);
  EXPECT_EQ(heard, std::vector<bool>{true});
  tap(kBox + "/Buttons/Ok/OkButton");
  frames(30);

  // The back key on the offer keeps the reward as it is.
  ask(reward());
  ASSERT_EQ(shownBox(), "Open the box? | Open 50 coins for free?");
  tap(kBox + "/Buttons/YesNo/YesButton");
  ASSERT_EQ(shownBox(), "You got 50 coins! | Double it for 20 coins?");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(MessageBox::i()->isOpen());
  EXPECT_EQ(coins()->amount, had + 130);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

}  // namespace
