// Interstitials in the running program: never in a first session; once the player has played
// enough, one between runs with the ad-free offer in front of it (the back key watches the ad and
// spends nothing); bought ad-free time skips them and is still there after a restart; the
// remove-ads purchase stops them; the menu's banner shows in a later session, goes with the
// menu and leaves the menu's foot where it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "economy/Commodity.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCode.h"
#include "engine/services/AdService.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "framework/data/PrefsBundle.h"
#include "framework/data/PrefsId.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/stats/GameplayStats.h"
#include "progression/ads/BannerAdManager.h"
#include "progression/ads/InterstialAdManager.h"
#include "progression/ads/TemporaryAdDisabler.h"
#include "services/InterstitialAds.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialogs.h"

using namespace engine;



namespace {

const char* const kMenu = "UI/SafeArea/MainMenu";
const char* const kOffer = "UI/SafeArea/AdFreeOffer";
const char* const kClaim = "UI/SafeArea/ClaimDialog";
const char* const kXP = "UI/SafeArea/XPDialog";
const char* const kBanner = "UI/SafeArea/MainMenu/AdBanner";

class InterstitialSession : public ProgramSession {
protected:
  // A winning run after playedBefore, its ad-free offer up, and 200 coins to buy it with.
  bool atTheOfferWith200Coins() {
    playedBefore();
    winningRun();
    if (!untilActive(kOffer, 3)) return false;
    frames(30);
    coins()->amount = 200;
    coins()->amountChanged();
    return true;
  }
  // A first session that only stores what a player who has played a while would have: a past
  // session, three runs and, for the test's sake, no wait into the session. The ad network's test
  // mode watches every ad to its end.
  void playedBefore(const std::function<void()>& more = {}) {
    InterstitialAds::clear();
    Options options = sessionOptions();
    options.frames = 100000;
    std::filesystem::create_directories(data);
    std::ofstream(data / "ads-test.json") << R"({"answer": "watch"})";
    startProgram(options);
    ASSERT_TRUE(untilActive(kMenu, 15));
    ASSERT_TRUE(closeSaleAnnouncement(3));
    EXPECT_EQ(Services::ads()->isAvailable(AdFormat::Interstitial, "int_between_runs"), false)
        << "a first session asks for no interstitial";
    GameplayStats* stats = GameplayStats::i();
    ASSERT_TRUE(stats);
    stats->totalSessions = 1;
    stats->totalGameplays = 3;
    stats->saveStats();
    auto* store = component<PrefsBundle>("Store");
    ASSERT_TRUE(store);
    PrefsId(store, "InterstitialsAfterSessionSeconds").setFloat(-1);
    if (more) more();
    store->setAsChanged();
    frames(5);
  }
  // The next launch on the same folder, straight into the recorded winning run of level 1.
  void winningRun() {
    restartWith([](Options& options) {
      options.level = "level_1";
      options.seed = 11;
      options.replay = std::string(TW_SOURCE_DIR) + "/tests/replays/level_1.replay";
    });
    if (HasFatalFailure()) return;
    for (int i = 0; i < 60 * 20 && (reports.empty() || !active(kMenu)); ++i) frames(1);
    ASSERT_FALSE(reports.empty()) << "the run ended";
    ASSERT_TRUE(active(kMenu));
    // The run's coins are offered first; the ad waits for that dialog.
    ASSERT_TRUE(untilActive(kClaim, 3));
    frames(30);
    EXPECT_FALSE(active(kOffer)) << "one dialog at a time";
    tap(std::string(kClaim) + "/Claim");
    // The level's XP comes next; its dialog closed, the ad's turn comes.
    ASSERT_TRUE(untilActive(kXP, 4));
    frames(40);
    EXPECT_FALSE(active(kOffer));
    tap(std::string(kXP) + "/Close");
    // Then the run price's one-time word.
    for (int i = 0; i < 240 && !MessageBox::i()->isOpen(); ++i) frames(1);
    ASSERT_TRUE(MessageBox::i()->isOpen());
    EXPECT_EQ(MessageBox::i()->title->text(), "Energy");
    EXPECT_FALSE(active(kOffer));
    frames(30);
    MessageBox::i()->OnOkPressed();
  }
  static Commodity* coins() { return component<Commodity>("Commodities/Coins"); }
};

TEST_F(InterstitialSession, BetweenRunsTheOfferComesFirstAndTheBackKeyWatchesTheAd) {
  playedBefore();
  winningRun();
  ASSERT_TRUE(untilActive(kOffer, 3)) << "the ad-free offer comes before the interstitial";
  frames(30);
  const float coinsBefore = coins()->_amount();
  EXPECT_EQ(InterstitialAds::lastView(), nullptr);
  press(KeyCode::Escape);
  for (int i = 0; i < 120 && !InterstitialAds::lastView(); ++i) frames(1);
  EXPECT_FALSE(active(kOffer));
  ASSERT_NE(InterstitialAds::lastView(), nullptr) << "the ad was shown and watched";
  EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "the game's time runs again";
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
  EXPECT_FLOAT_EQ(coins()->_amount(), coinsBefore) << "watching spends nothing";
  EXPECT_FALSE(TemporaryAdDisabler::i()->isDisabled());
}

TEST_F(InterstitialSession, BoughtAdFreeTimeSkipsTheAdAndOutlastsARestart) {
  ASSERT_TRUE(atTheOfferWith200Coins());
  tap(std::string(kOffer) + "/Buy");
  frames(30);
  EXPECT_FALSE(active(kOffer));
  EXPECT_FLOAT_EQ(coins()->_amount(), 50);
  // The purchase is told, in its turn among the questions the run's end queued before it.
  std::vector<std::string> boxes;
  for (int i = 0; i < 900 && std::find(boxes.begin(), boxes.end(), "Ad-free") == boxes.end(); ++i) {
    frames(1);
    if (active("UI/SafeArea/RemoveAdsDialog")) {
      frames(30);
      tap("UI/SafeArea/RemoveAdsDialog/Close");
    }
    if (!MessageBox::i()->isOpen()) continue;
    boxes.push_back(MessageBox::i()->title->text());
    frames(30);
    MessageBox::i()->OnCancelPressed();
  }
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Ad-free"), boxes.end()) << ::testing::PrintToString(boxes);
  frames(120);
  EXPECT_EQ(InterstitialAds::lastView(), nullptr) << "no ad after buying ad-free time";
  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(20);
  ASSERT_TRUE(TemporaryAdDisabler::i());
  EXPECT_TRUE(TemporaryAdDisabler::i()->isDisabled()) << "the ad-free time was kept";
  EXPECT_FLOAT_EQ(coins()->_amount(), 50) << "and paid once";
}

// The purchase's word follows the purchase at once, ahead of the boxes the run's end queued
// before the offer; those still come after it.
TEST_F(InterstitialSession, TheAdFreePurchaseIsToldAtOnce) {
  ASSERT_TRUE(atTheOfferWith200Coins());
  const size_t waiting = MessageBox::i()->views.size();
  tap(std::string(kOffer) + "/Buy");
  frames(30);
  EXPECT_FALSE(active(kOffer));
  ASSERT_TRUE(MessageBox::i()->isOpen()) << "told at once";
  EXPECT_EQ(MessageBox::i()->title->text(), "Ad-free");
  EXPECT_FALSE(active("UI/SafeArea/RemoveAdsDialog")) << "one panel at a time";
  EXPECT_EQ(MessageBox::i()->views.size(), waiting) << "what waited before still waits";
  MessageBox::i()->OnOkPressed();
  frames(30);
  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(20);
  EXPECT_TRUE(TemporaryAdDisabler::i()->isDisabled());
  EXPECT_FLOAT_EQ(coins()->_amount(), 50);
}

TEST_F(InterstitialSession, AfterTheRemoveAdsPurchaseNoInterstitialIsAskedFor) {
  playedBefore([] { PrefsId(component<PrefsBundle>("Store"), "RemoveAds").setBool(true); });
  winningRun();
  frames(180);
  EXPECT_FALSE(active(kOffer));
  EXPECT_EQ(InterstitialAds::lastView(), nullptr);
  EXPECT_FALSE(Services::ads()->isAvailable(AdFormat::Interstitial, "int_between_runs"));
}

// The menu's banner in a later session, half a minute in: it lifts the menu's foot while it
// shows, goes while another screen shows, and comes back with the foot where it belongs however
// often the menu's entry animation plays.
TEST_F(InterstitialSession, TheBannerShowsOnTheMenuOnlyAndLeavesItsFootInPlace) {
  // A first session has none, however long it lasts and however often the menu opens.
  Options first = sessionOptions();
  first.frames = 100000;
  startProgram(first);
  ASSERT_TRUE(untilActive(kMenu, 15));
  ASSERT_TRUE(closeSaleAnnouncement(3));
  until(40);
  tap(std::string(kMenu) + "/WardrobeButton");
  ASSERT_TRUE(untilActive("UI/SafeArea/WardrobeScreen", 2));
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu, 2));
  frames(180);
  EXPECT_FALSE(active(kBanner)) << "no banner in a first session";
  program->finish();
  program.reset();
  frame = 0;
  playedBefore();
  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  closeSaleAnnouncement(2);
  auto* levels = component<RectTransform>("UI/SafeArea/MainMenu/LevelsButton");
  ASSERT_TRUE(levels);
  const float rest = levels->anchoredPosition().y;
  EXPECT_FALSE(active(kBanner)) << "not in the first half minute of a session";
  until(35);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    tap(std::string(kMenu) + "/WardrobeButton");
    ASSERT_TRUE(untilActive("UI/SafeArea/WardrobeScreen", 2));
    frames(40);
    EXPECT_FALSE(BannerAdManager::i()->isBannerShowing()) << "the banner goes with the menu";
    EXPECT_FLOAT_EQ(levels->anchoredPosition().y, rest);
    press(KeyCode::Escape);
    ASSERT_TRUE(untilActive(kMenu, 2));
    for (int i = 0; i < 180 && !active(kBanner); ++i) frames(1);
    ASSERT_TRUE(active(kBanner)) << "the banner shows on the menu";
    frames(30);
    EXPECT_TRUE(BannerAdManager::i()->isBannerShowing());
    const float bannerTop = 100;
    EXPECT_FLOAT_EQ(levels->anchoredPosition().y, rest + bannerTop) << "the foot rises above the banner";
  }
  // Bought away: gone at once, the foot back down.
  PrefsId(component<PrefsBundle>("Store"), "RemoveAds").setBool(true);
  frames(5);
  EXPECT_FALSE(active(kBanner));
  EXPECT_FLOAT_EQ(levels->anchoredPosition().y, rest);
}

// The wallet's free coins: the offer wall opens over the wallet, a completed offer pays its coins
// with a box that says how many, once, and the coins are there after a restart.
TEST_F(InterstitialSession, TheWalletsFreeCoinsPayACompletedOfferOnce) {
  Options options = sessionOptions();
  options.frames = 100000;
  startProgram(options);
  ASSERT_TRUE(untilActive(kMenu, 15));
  ASSERT_TRUE(closeSaleAnnouncement(3));
  frames(30);
  tap(std::string(kMenu) + "/CoinCounter");
  ASSERT_TRUE(untilActive("UI/SafeArea/WalletScreen", 2));
  frames(40);
  const float before = coins()->_amount();
  tap("UI/SafeArea/WalletScreen/FreeCoins");
  ASSERT_TRUE(untilActive("AdPages/Wall", 2)) << "the offers open";
  const std::string offer = "AdPages/Wall/Rows/Offer offer_levels/Complete";
  for (int round = 0; round < 2; ++round) {
    tap(offer);
    for (int i = 0; i < 60 && !MessageBox::i()->isOpen(); ++i) frames(1);
    if (round == 1) break;
    ASSERT_TRUE(MessageBox::i()->isOpen());
    EXPECT_EQ(MessageBox::i()->title->text(), "Free coins");
    EXPECT_EQ(MessageBox::i()->content->text(), "You earned 25 coins.");
    frames(30);
    MessageBox::i()->OnOkPressed();
    frames(30);
    if (!active("AdPages/Wall")) tap("UI/SafeArea/WalletScreen/FreeCoins"), frames(10);
  }
  EXPECT_FALSE(MessageBox::i()->isOpen()) << "a done offer pays nothing more";
  EXPECT_FLOAT_EQ(coins()->_amount(), before + 25);
  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(20);
  EXPECT_FLOAT_EQ(coins()->_amount(), before + 25);
}

}  // namespace
