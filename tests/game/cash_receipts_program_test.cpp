// What the player is told of a real-money purchase in the running program, bought in the
// purchase backend's test mode: a bundle's one receipt at its own price, a failed or pending
// purchase said so (a cancel by the player stays quiet), the menu's coin offer showing the
// store tile's amount through a sale and after it, and a pack bought in a sale but paid only
// after the sale ran out delivering the sale's amount it showed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "economy/Commodity.h"
#include "economy/store/cash/CashCampaigns.h"
#include "engine/input/KeyCode.h"
#include "engine/json/JSON.h"
#include "engine/ui/Text.h"
#include "framework/data/PrefsBundle.h"
#include "framework/data/PrefsId.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const char* const kMenu = "UI/SafeArea/MainMenu";
const std::string kCoinOffer = "UI/SafeArea/MainMenu/CoinOffer/Panel";
const std::string kCash = "UI/SafeArea/StoreScreen/Panel/Scroll/Viewport/Content/CashSection/Grid";

class CashReceiptSession : public ProgramSession {
protected:
  void start(const std::string& answers) {
    Options options = sessionOptions();
    options.frames = 100000;
    answerPurchasesWith(answers);
    startProgram(options);
    ASSERT_TRUE(untilActive(kMenu, 15));
    ASSERT_TRUE(closeSaleAnnouncement());
  }
  void toCashSection() {
    openStoreFromMenu();
    scrollStoreToCashSection();
  }
  static float coins() {
    auto* c = component<Commodity>("Commodities/Coins");
    return c ? c->_amount() : -1;
  }
  static bool boxOpen() { return MessageBox::i() && MessageBox::i()->isOpen(); }
  static std::string box() {
    return boxOpen() ? MessageBox::i()->title->text() + " | " + MessageBox::i()->content->text() : "(closed)";
  }
  void closeBox() {
    press(KeyCode::Escape);
    frames(30);
  }
  static CashCampaigns* campaigns() { return component<CashCampaigns>("Store"); }
  JSONNode ledger() const {
    std::ifstream in(data / "purchases.json", std::ios::binary);
    auto doc = JSONNode::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    return doc ? doc->get("transactions") : JSONNode();
  }
};

TEST_F(CashReceiptSession, ABundleGivesOneReceiptAtItsOwnPriceNamingWhatCame) {
  start(R"({"answer": "success"})");
  toCashSection();
  const float before = coins();
  tap(kCash + "/starter_bundle/Buy");
  frames(10);
  EXPECT_EQ(coins(), before + 1100) << "its bag of coins, doubled by the welcome sale";
  auto* store = component<PrefsBundle>("Store");
  ASSERT_TRUE(store);
  EXPECT_TRUE(PrefsId(store, "RemoveAds").getBool(false));
  EXPECT_EQ(box(), "Starter bundle | 1,100 coins and No ads.\nYours, for 3,99 €. Thank you!");
  closeBox();
  EXPECT_EQ(box(), "(closed)") << "one receipt, not one per content";
  EXPECT_TRUE(active("UI/SafeArea/StoreScreen"));
}

// Each ends with the store as it was and the coins untouched.
TEST_F(CashReceiptSession, APurchaseThatDoesNotGoThroughIsToldUnlessThePlayerCancelledIt) {
  start(R"({"products": {"coins_small": "fail", "coins_medium": "pending", "coins_large": "cancel"}})");
  toCashSection();
  struct Case {
    const char* tile;
    const char* told;
  };
  const Case cases[] = {
      {"coins_small", "Purchase failed | Pouch of coins could not be bought. Nothing was paid."},
      {"coins_medium", "Payment pending | Bag of coins arrives as soon as the payment completes."},
      {"coins_large", "(closed)"},
  };
  const float before = coins();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tile);
    tap(kCash + "/" + c.tile + "/Buy");
    frames(10);
    EXPECT_EQ(box(), c.told);
    if (boxOpen()) closeBox();
    EXPECT_EQ(box(), "(closed)");
    EXPECT_EQ(coins(), before);
    EXPECT_TRUE(active("UI/SafeArea/StoreScreen"));
    EXPECT_TRUE(active((kCash + "/" + c.tile + "/Buy").c_str()));
  }
}

TEST_F(CashReceiptSession, TheMenusCoinOfferShowsTheAmountTheStoreTileShowsAndHandsOut) {
  start(R"({"answer": "success"})");
  ASSERT_TRUE(active(kCoinOffer.c_str()));
  EXPECT_EQ(text(kCoinOffer + "/Amount/Amount"), "200") << "the welcome sale's double pouch";
  EXPECT_EQ(text(kCash + "/coins_small/Amount/Amount"), "200");
  // The sale running out while the offer shows.
  ASSERT_TRUE(campaigns());
  campaigns()->endCurrentCampaign();
  frames(2);
  EXPECT_EQ(text(kCoinOffer + "/Amount/Amount"), "100");
  EXPECT_EQ(text(kCash + "/coins_small/Amount/Amount"), "100");
  const float before = coins();
  tap(kCoinOffer + "/Buy");
  frames(10);
  EXPECT_EQ(coins(), before + 100);
  EXPECT_EQ(box(), "100 coins | Yours, for 0,99 €.");
}

// Paid only after the sale ran out, at the next start: the doubled bag it showed comes.
TEST_F(CashReceiptSession, APackBoughtInASaleDeliversTheAmountItShowedWhenPaidLater) {
  start(R"({"answer": "pending", "pendingBecomes": "success"})");
  toCashSection();
  ASSERT_EQ(text(kCash + "/coins_medium/Amount/Amount"), "1,100");
  const float before = coins();
  tap(kCash + "/coins_medium/Buy");
  frames(10);
  EXPECT_EQ(box(), "Payment pending | Bag of coins arrives as soon as the payment completes.");
  closeBox();
  EXPECT_EQ(coins(), before);
  JSONNode t = ledger();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t.at(0).get("shown").floatValue(), 1100);
  ASSERT_TRUE(campaigns());
  campaigns()->endCurrentCampaign();
  frames(2);
  ASSERT_EQ(text(kCash + "/coins_medium/Amount/Amount"), "550") << "the sale is over";

  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(60);
  EXPECT_EQ(coins(), before + 1100);
  EXPECT_EQ(ledger().at(0).get("state").stringValue(), "completed");
  EXPECT_TRUE(ledger().at(0).get("delivered").boolValue());
  EXPECT_EQ(box(), "1,100 coins | Yours, for 4,99 €.");
}

}  // namespace