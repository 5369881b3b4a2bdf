// The cash offers in the running program, bought in the purchase backend's test mode: the
// menu's coin offer delivers its pack once; after the third run the ad-removal dialog shows on
// the menu, is bought, and its mark (the store's own ad-removal switch) is kept after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "economy/Commodity.h"
#include "economy/store/offers/CurrencyStoreProductMultiOffer.h"
#include "economy/store/offers/RemoveAdsOfferDialog.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Text.h"
#include "framework/data/PrefsBundle.h"
#include "framework/data/PrefsId.h"
#include "gameplay/core/GameManagerBase.h"
#include "progression/energy/Energy.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

// Runs the whole program, works it with taps, key presses and quick runs, and checks each purchase
// from two sides: the live scene, read through the object paths below, and the files the program
// writes to its data folder. Both tests go through start(), which sets the purchase answer before
// the launch. The order of steps matters, since the offers depend on how many runs were played and
// how often the menu was shown, so an extra run or menu visit shifts the later expectations.
const char* const kMenu = "UI/SafeArea/MainMenu";
const char* const kCoinOffer = "UI/SafeArea/MainMenu/CoinOffer/Panel";
const char* const kPromo = "UI/SafeArea/MainMenu/StarterPromo/Panel";
const char* const kDialog = "UI/SafeArea/RemoveAdsDialog";
// A std::string, unlike the paths above, so that a tile's name can be added with a plain +.
const std::string kCash = "UI/SafeArea/StoreScreen/Panel/Scroll/Viewport/Content/CashSection/Grid";

class OffersSession : public ProgramSession {
protected:
  // The purchase answer is set before the launch so that it is in place before anything can be
  // bought. A failed assertion here leaves only this helper, and the test body goes on with its
  // next line.
  void start() {
    Options options = sessionOptions();
    options.frames = 100000;
    answerPurchasesWith(R"({"answer": "success"})");
    startProgram(options);
    ASSERT_TRUE(untilActive(kMenu, 15));
    frames(60);
  }
  // One run played to its end and left for the menu.
  void playRun() {
    // Filled up before each run, so that a long series of runs does not depend on the energy the
    // earlier ones left. The amount is written straight to the field, hence the call to
    // amountChanged() after it.
    auto* energy = component<Energy>("Commodities/Energy");
    ASSERT_TRUE(energy);
    energy->amount = energy->_maxAmount();
    energy->amountChanged();
    runAndEndAtOnce(kMenu);
  }
  // Reads the file afresh on each call, so a later call sees what was written since. A file that
  // does not exist reads as an empty string, so a count of 0 also holds before the first event is
  // written.
  std::string dataText(const char* name) const {
    std::ifstream in(data / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The search moves on by one character after a match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  size_t count(const std::string& text, const std::string& what) const {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // -1 stands for a missing Coins object and matches none of the balances expected here.
  static float coins() {
    auto* c = component<Commodity>("Commodities/Coins");
    return c ? c->_amount() : -1;
  }
  // False when the bundle is missing as well as when the mark was never set, so true needs a
  // stored mark.
  static bool adsRemoved() {
    auto* store = component<PrefsBundle>("Store");
    return store && PrefsId(store, "RemoveAds").getBool(false);
  }
};

TEST_F(OffersSession, TheMenusCoinOfferDeliversItsPackOnce) {
  start();
  ASSERT_TRUE(closeSaleAnnouncement());
  ASSERT_TRUE(active(kCoinOffer)) << "shown at the first visit of the menu";
  EXPECT_EQ(component<CurrencyStoreProductMultiOffer>(kCoinOffer)->productId, "coins_small");
  EXPECT_EQ(text(std::string(kCoinOffer) + "/Buy/Price/Amount"), "0,99 €");
  EXPECT_EQ(text(std::string(kCoinOffer) + "/Amount/Amount"), "200") << "the welcome sale's pouch, as its tile";
  EXPECT_FALSE(active(kPromo)) << "no promotion before the second run";
  // The starting balance is asserted because the sums below build on it: 100 and the pack's 200
  // make 300.
  ASSERT_EQ(coins(), 100);

  // Bought through the store's tile, so the welcome sale's double pack is what comes.
  tap(std::string(kCoinOffer) + "/Buy");
  frames(30);
  EXPECT_EQ(coins(), 300);
  EXPECT_FALSE(active(kCoinOffer)) << "hidden once bought";
  ASSERT_TRUE(MessageBox::i() && MessageBox::i()->isOpen());
  EXPECT_EQ(MessageBox::i()->title->text(), "200 coins") << "the store's own confirmation";
  press(KeyCode::Escape);
  frames(60);
  // Checked again after another 60 frames: a second delivery arriving late would make it 500.
  EXPECT_EQ(coins(), 300) << "once";
  EXPECT_EQ(count(dataText("analytics.jsonl"), "Campaign IAP Purchase"), 1u);
  const std::string ledger = dataText("purchases.json");
  // The quotes are part of the search, so a longer id that merely starts with coins_small is not
  // counted.
  EXPECT_EQ(count(ledger, "\"coins_small\""), 1u) << ledger;
  EXPECT_TRUE(active((std::string(kMenu) + "/StoreButton").c_str()));
}

TEST_F(OffersSession, TheRemoveAdsDialogShowsFromTheThirdRunAndItsPurchaseIsKept) {
  start();
  ASSERT_TRUE(closeSaleAnnouncement());
  for (int run = 1; run <= 2; ++run) {
    playRun();
    EXPECT_FALSE(active(kDialog)) << "not after run " << run;
    // Expected hidden after run 1 and showing after run 2.
    EXPECT_EQ(active(kPromo), run >= 2) << "the starter promotion from the second run, run " << run;
    if (run == 1) {
      // The run price's tutorial, once.
      ASSERT_TRUE(MessageBox::i()->isOpen());
      EXPECT_EQ(MessageBox::i()->title->text(), "Energy");
      press(KeyCode::Escape);
      frames(30);
    }
    // No box may be left open here, as the next step is a tap on the menu or another run.
    ASSERT_FALSE(MessageBox::i()->isOpen());
  }
  // The zero before the third run shows that the dialog's first showing is also its first event.
  EXPECT_EQ(count(dataText("analytics.jsonl"), "RemoveAdsOfferDialogShow"), 0u);
  // The promotion's "More info" opens the bundle's contents.
  tap(std::string(kPromo) + "/Info");
  frames(30);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  EXPECT_EQ(MessageBox::i()->title->text(), "Starter bundle");
  EXPECT_EQ(MessageBox::i()->content->text(), "A bag of coins and no ads");
  press(KeyCode::Escape);
  frames(30);
  ASSERT_FALSE(MessageBox::i()->isOpen());
  playRun();
  ASSERT_TRUE(active(kDialog)) << "after the third run";
  EXPECT_TRUE(active(kMenu));
  EXPECT_EQ(text(std::string(kDialog) + "/Buy/Price/Amount"), "1,99 €");
  // The first visit after the launch and the returns from three runs make four.
  EXPECT_TRUE(active(kCoinOffer)) << "the menu's fourth showing";
  EXPECT_EQ(component<CurrencyStoreProductMultiOffer>(kCoinOffer)->productId, "coins_medium");
  EXPECT_EQ(count(dataText("analytics.jsonl"), "RemoveAdsOfferDialogShow"), 1u);

  // Escape says no thanks; the offer comes back five runs later.
  press(KeyCode::Escape);
  EXPECT_FALSE(active(kDialog));
  EXPECT_TRUE(active(kMenu));
  // Runs 4 to 7 stay quiet and run 8 brings the dialog back: 3 + 5 = 8.
  for (int run = 4; run <= 7; ++run) {
    playRun();
    EXPECT_FALSE(active(kDialog)) << "not after run " << run;
    if (run == 4) {
      // The achievements' one-time note comes in a run the offer leaves free.
      ASSERT_TRUE(MessageBox::i()->isOpen());
      EXPECT_EQ(MessageBox::i()->title->text(), "Achievements");
      press(KeyCode::Escape);
      frames(30);
    }
    ASSERT_FALSE(MessageBox::i()->isOpen()) << "run " << run;
  }
  playRun();
  ASSERT_TRUE(active(kDialog)) << "again after the eighth run";
  EXPECT_EQ(count(dataText("analytics.jsonl"), "RemoveAdsOfferDialogShow"), 2u);

  tap(std::string(kDialog) + "/Buy");
  frames(30);
  EXPECT_TRUE(adsRemoved());
  EXPECT_FALSE(active(kDialog)) << "closed by the delivery";
  ASSERT_TRUE(MessageBox::i()->isOpen());
  EXPECT_EQ(MessageBox::i()->title->text(), "No more ads");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_NE(dataText("purchases.json").find("remove_ads_offer"), std::string::npos);

  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(60);
  EXPECT_TRUE(adsRemoved()) << "kept";
  playRun();
  EXPECT_FALSE(active(kDialog));
  EXPECT_FALSE(component<RemoveAdsOfferDialog>(kDialog)->showIfNeeded()) << "never again";
  // Still the two showings after runs 3 and 8; neither run 9 nor the direct call above added one.
  EXPECT_EQ(count(dataText("analytics.jsonl"), "RemoveAdsOfferDialogShow"), 2u);
  tap(std::string(kMenu) + "/StoreButton");
  ASSERT_TRUE(untilActive("UI/SafeArea/StoreScreen", 1));
  frames(30);
  EXPECT_TRUE(active((kCash + "/remove_ads/Owned").c_str())) << "the store's tile is owned";
  EXPECT_FALSE(active((kCash + "/remove_ads/Buy").c_str()));
}

}  // namespace
