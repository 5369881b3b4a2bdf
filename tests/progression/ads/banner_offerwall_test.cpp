// The banner (its gate, loading and showing through the network, going with its screen and with
// the remove-ads purchase, the request frequency) and the offer wall's awards.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "economy/Currency.h"
#include "progression/ads/BannerAdManager.h"
#include "progression/ads/BannerAdRequest.h"
#include "progression/ads/BannerAdView.h"
#include "progression/ads/OfferWallManager.h"
#include "ui/MessageBox.h"

namespace adstest {
namespace {

using namespace engine;
using BannerResult = BannerAdManager::ViewResult;

// Holds a banner manager and a menu screen with a request and a view on it, both acting when the
// screen is enabled. The screen is left inactive, so the test decides when it opens, or skips it
// and calls the manager directly.
class BannerTest : public AdsTest {
protected:
  void SetUp() override {
    AdsTest::SetUp();
    manager = makeComponent<BannerAdManager>("Banners", [this](BannerAdManager& m) {
      // The manager reads the same preference the tests write through their own PrefsId, so
      // setting "RemoveAds" has the effect of the purchase.
      m.disableBannersPrefsId = PrefsId(bundle, "RemoveAds");
    });
    manager->onBeforeInit();
    screen = GameObject::create("Menu");
    screen->setActive(false);
    request = screen->addComponent<BannerAdRequest>();
    request->placementId = "menu";
    request->requestOnEnable = true;
    view = screen->addComponent<BannerAdView>();
    view->placementId = "menu";
    view->viewOnEnable = true;
  }
  void networkLoads() {
    // The unit is marked as loaded before the network reports it, so the manager finds it
    // available when it handles the report. The four frames cover the queued answer and the short
    // delay before a banner appears.
    ads.loaded.insert({int(AdFormat::Banner), "banner_unit"});
    ads.fromNetwork(AdFormat::Banner, [](AdListener& l) { l.onAdAvailable(AdInfo{"banner_unit", ""}); });
    frames(4);
  }

  BannerAdManager* manager = nullptr;
  GameObject* screen = nullptr;
  BannerAdRequest* request = nullptr;
  BannerAdView* view = nullptr;
};

// One earlier session is enough and none is too few, while the time has to pass the limit: exactly
// 30 seconds is refused and 31 is accepted. A removed-ads player is refused even with 3 sessions
// and 300 seconds.
TEST_F(BannerTest, TheGateWaitsForASessionAndHalfAMinute) {
  struct Case {
    const char* name;
    int sessions;
    double sessionTime;
    bool removed;
    bool requested;
  } cases[] = {
      {"first session", 0, 300, false, false},
      {"second session, 30 s exactly", 1, 30, false, false},
      {"second session, later", 1, 31, false, true},
      {"ads removed", 3, 300, true, false},
  };
  for (const Case& c : cases) {
    stats.sessions = c.sessions;
    stats.sessionTime = c.sessionTime;
    PrefsId(bundle, "RemoveAds").setBool(c.removed);
    ads.requests.clear();
    std::vector<BannerResult> results;
    manager->requestAndShow("menu", [&](BannerResult r) { results.push_back(r); });
    EXPECT_EQ(!ads.requests.empty(), c.requested) << c.name;
    // A refusal is answered inside the call with DISABLED and sends no request. An accepted ask
    // leaves the list empty here, because its answer waits for the network.
    EXPECT_EQ(results, c.requested ? std::vector<BannerResult>{} : std::vector<BannerResult>{BannerResult::DISABLED})
        << c.name;
    if (c.requested) {
      networkLoads();
      EXPECT_TRUE(ads.bannerUp) << c.name;
      // FINISHED is expected once the network has reported the banner as shown; until then the
      // caller has no answer, even though the banner is already up.
      ads.fromNetwork(AdFormat::Banner, [](AdListener& l) { l.onAdShown(AdInfo{"banner_unit", "b"}); });
      seconds(0.3f);
      EXPECT_EQ(results, std::vector<BannerResult>{BannerResult::FINISHED}) << c.name;
      manager->hideBanner();
    }
    EXPECT_EQ(openConnections(), 0) << c.name;
  }
}

TEST_F(BannerTest, TheBannerShowsWithItsScreenAndGoesWithItOrWithThePurchase) {
  screen->setActive(true);
  // Requested as the screen opened; up once it has loaded.
  ASSERT_EQ(ads.requests.size(), 1u);
  EXPECT_FALSE(ads.bannerUp);
  networkLoads();
  EXPECT_TRUE(ads.bannerUp);
  screen->setActive(false);
  // No frame passes in between: hiding happens within the deactivation itself.
  EXPECT_FALSE(ads.bannerUp);
  // Back again: the loaded banner shows once the screen has settled, not in the frame it opens
  // (its entry animation would start after the lift and undo it).
  screen->setActive(true);
  EXPECT_FALSE(ads.bannerUp);
  frames(4);
  EXPECT_TRUE(ads.bannerUp);
  // Bought away while it shows.
  PrefsId(bundle, "RemoveAds").setBool(true);
  // The purchase is a plain preference write, so the banner needs a frame to notice it and go
  // away.
  frames(1);
  EXPECT_FALSE(ads.bannerUp);
  screen->setActive(false);
  screen->setActive(true);
  frames(2);
  EXPECT_FALSE(ads.bannerUp);
}

TEST_F(BannerTest, AShowWithoutALoadedBannerFailsAtOnce) {
  std::vector<BannerResult> results;
  // Showing doesn't request anything by itself. With nothing loaded the answer comes within the
  // call, so the caller isn't left waiting.
  manager->showBanner("menu", [&](BannerResult r) { results.push_back(r); });
  EXPECT_EQ(results, std::vector<BannerResult>{BannerResult::FAILED});
  EXPECT_FALSE(ads.bannerUp);
}

TEST_F(BannerTest, RequestsComeEverySoManyRuns) {
  request->frequency.defaultValue = 2;
  request->requestOnEnable = false;
  struct Step {
    int totalRuns, sessionRuns;
    bool requested;
  } steps[] = {{4, 1, false}, {4, 2, true}, {5, 3, false}, {6, 4, true}, {7, 5, false}};
  // The total alone doesn't decide: 4 total runs are refused with 1 run in the session and
  // accepted with 2. With a frequency of 2 the requests then fall on session runs 2 and 4, and 3
  // and 5 are passed over.
  for (const Step& s : steps) {
    stats.runs = s.totalRuns;
    stats.sessionRuns = s.sessionRuns;
    ads.requests.clear();
    request->request();
    EXPECT_EQ(!ads.requests.empty(), s.requested) << s.totalRuns << "/" << s.sessionRuns;
  }
  // A frequency of -1 turns the requests off.
  request->frequency.defaultValue = -1;
  ads.requests.clear();
  stats.runs = 100;
  request->request();
  EXPECT_TRUE(ads.requests.empty());
}

class OfferWallTest : public AdsTest {
protected:
  void SetUp() override {
    AdsTest::SetUp();
    GameObject* g = GameObject::create("MessageBox");
    box = g->addComponent<MessageBox>();
    g->setActive(false);
    coins = makeComponent<Currency>("Coins", [this](Currency& c) {
      c.prefsId = PrefsId(bundle, "Coins");
      c.maxAmount = 100;
      c.hasMaxLimit = true;
      c.unit.name = "coin";
      c.unit.namePlural = "coins";
    });
    gems = makeComponent<Currency>("Gems", [this](Currency& c) { c.prefsId = PrefsId(bundle, "Gems"); });
    wall = makeComponent<OfferWallManager>("OfferWall", [this](OfferWallManager& w) {
      // Coins are the wall's sole award currency. Gems exist in the scene as well, which lets a
      // test tell a currency that is merely present from one the wall may pay out.
      w.awardCurrencies.emplace_back(coins);
      w.currencyAwardMessage.title = "Free coins";
      w.currencyAwardMessage.content = "You earned ${amount}.";
      w.currencyAwardErrorMessage.title = "Unknown award";
      w.connectionErrorMessage.title = "No offers";
      OfferWallManager::PlacementSettings p;
      p.name = "wallet";
      p.id = "wall_main";
      p.debugId = "wall_test";
      w.androidPlacementSettings.push_back(p);
      // With the Android test mask off the wall opens under the placement's id, "wall_main", and
      // not under its debugId.
      w.testVersionMask.android = false;
    });
    frames(1);
  }
  std::string shownTitle() const { return box->_shownView() ? box->_shownView()->getFinalTitle() : ""; }

  MessageBox* box = nullptr;
  Currency* coins = nullptr;
  Currency* gems = nullptr;
  OfferWallManager* wall = nullptr;
};

// The balance carries over from case to case: 25, then 25 + 10 = 35, then 35 + 500 cropped to the
// maximum of 100. The two refused awards leave it at 100, and an amount that is not a number is
// refused though the name is right.
TEST_F(OfferWallTest, AwardsFindTheirCurrencyByAnyOfItsNames) {
  struct Case {
    const char* name;
    float amount;
    float coinsAfter;
    const char* box;
  } cases[] = {
      {"COINS", 25, 25, "Free coins"},
      {"Coin", 10, 35, "Free coins"},
      {"coins", 500, 100, "Free coins"},  // cropped to the maximum
      {"gems", 10, 100, "Unknown award"},  // not an award currency of the wall
      {"coins", std::nanf(""), 100, "Unknown award"},
  };
  for (const Case& c : cases) {
    wall->giveEarnedCurrency(c.name, c.amount);
    EXPECT_FLOAT_EQ(coins->_amount(), c.coinsAfter) << c.name;
    EXPECT_EQ(shownTitle(), c.box) << c.name;
    box->OnOkPressed();
  }
  EXPECT_FLOAT_EQ(gems->_amount(), 0);
  // One event for each of the three awards that were paid; the two refused ones send none.
  EXPECT_EQ(analytics.count("OfferwallReward"), 3);
}

TEST_F(OfferWallTest, AnOfferEarnedOnTheNetworksThreadPaysOnTheMainLoop) {
  ASSERT_NE(ads.wallListener, nullptr);
  // The callback has returned by the time the thread is joined, and the balance is still 0 below.
  // The next frame runs the queue and pays the 25.
  std::thread([this] { ads.wallListener->onOfferWallCurrencyEarned("wall_main", "offer_levels", 25); }).join();
  EXPECT_FLOAT_EQ(coins->_amount(), 0);
  frames(1);
  EXPECT_FLOAT_EQ(coins->_amount(), 25);
  EXPECT_EQ(box->_shownView()->getFinalContent(), "You earned 25 coins.");
}

TEST_F(OfferWallTest, PlacementsOpenTheirWallAndUnknownOnesSaySo) {
  wall->startLoadingOfferwall("wallet");
  EXPECT_EQ(ads.walls, std::vector<std::string>{"wall_main"});
  // The name is not among the placements, so no second wall is opened and the connection error
  // message is shown instead.
  wall->startLoadingOfferwall("shop");
  EXPECT_EQ(ads.walls.size(), 1u);
  EXPECT_EQ(shownTitle(), "No offers");
}

}  // namespace
}  // namespace adstest
