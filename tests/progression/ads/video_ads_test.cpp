// Rewarded video: placement ids, the ad system's start-up and ids, the manager's results (one
// delivery per view, on the main loop, held during a run), the ad currency that collects views
// and the rewarded actions that pay for them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../../economy/commodity/CommodityFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoopQueue.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/services/AdService.h"
#include "engine/services/Services.h"
#include "progression/ads/AdPlacementIdMappings.h"
#include "progression/ads/AdSystemManager.h"
#include "progression/ads/InterstialAdManager.h"
#include "progression/ads/VideoAdManager.h"
#include "progression/ads/VideoAdPlacement.h"
#include "progression/currency/AdCurrency.h"
#include "progression/rewarded/RewardedAction.h"
#include "ui/NetworkConnections.h"

namespace economytest {
namespace {

using namespace engine;
using VR = VideoAdManager::ViewResult;

// iOS id first, Android id second. These tests expect the Android one back, so swapping the
// arguments would break the lookups.
AdPlacementIdMappings::NativePlacementID native(const std::string& ios, const std::string& android) {
  AdPlacementIdMappings::NativePlacementID n;
  n.nativeIdiOs = ios;
  n.nativeIdAndroid = android;
  return n;
}

AdPlacementIdMappings::PlacementIDMapping mapping(const std::string& placement, const std::string& ios,
                                                  const std::string& android) {
  AdPlacementIdMappings::PlacementIDMapping m;
  m.placementId = placement;
  m.nativeId = native(ios, android);
  return m;
}

// An ad network the test drives: what is loaded, and the callbacks it sends when told to.
class ScriptedAds : public AdService {
public:
  // An empty optional means no error. The argument goes into the same log as the other start-up
  // calls, so a test can compare their order.
  std::optional<AdError> configure(std::string_view appId) override {
    calls.push_back(cat("configure ", appId));
    return std::nullopt;
  }
  void setAutomaticRequests(bool on) override { calls.push_back(cat("automatic ", on)); }
  void setLogging(bool on) override { calls.push_back(cat("logging ", on)); }
  std::optional<AdError> start() override {
    calls.push_back("start");
    isStarted = true;
    return std::nullopt;
  }
  bool started() const override { return isStarted; }
  void setUserId(std::string_view id) override { userId = std::string(id); }
  void setGdprConsent(bool granted) override { calls.push_back(cat("gdpr ", granted)); }
  void setUsPrivacyString(std::string_view v) override { calls.push_back(cat("usprivacy ", v)); }
  void showTestSuite() override { ++testSuites; }
  // Just the rewarded listener is kept. Registrations for other formats are ignored, so they can't
  // take over the callbacks sent by fromNetwork.
  void setListener(AdFormat f, AdListener* l) override {
    if (f == AdFormat::Rewarded) {
      listener = l;
      calls.push_back(l ? "listener" : "no listener");
    }
  }
  // The format is ignored: a unit counts as available while its id is in `loaded`, which the tests
  // fill by hand.
  bool isAvailable(AdFormat, std::string_view id) const override { return loaded.count(std::string(id)) > 0; }
  void request(AdFormat, std::string_view id) override { requests.push_back(std::string(id)); }
  // Showing uses up the loaded ad, so a test must insert the id again before another view. The id
  // is pushed before the size is read, so the suffix counts this show: a second show of rv_default
  // gives "rv_default-2". That keeps two views of one unit distinguishable.
  void show(AdFormat, std::string_view id) override {
    shown.push_back(std::string(id));
    loaded.erase(std::string(id));
    current = AdInfo{std::string(id), cat(id, "-", shown.size())};
  }
  void hideBanner() override {}
  void setOfferWallListener(OfferWallListener*) override {}
  bool showOfferWall(std::string_view) override { return false; }

  // The callbacks, on a thread of the network's own as a real one sends them.
  template <class F>
  void fromNetwork(F f) {
    // Joining before return makes the callbacks finish first, so the test can read their effects
    // without a race and the by-reference captures stay valid. A listener must be registered by
    // then, since the pointer is dereferenced unchecked.
    std::thread t([&] { f(*listener); });
    t.join();
  }
  void complete(bool rewarded) {
    // Copied first, because a callback that starts another show would overwrite `current` while
    // the remaining callbacks must still name the same ad.
    AdInfo ad = current;
    fromNetwork([&](AdListener& l) {
      l.onAdShown(ad);
      l.onAdCompleted(ad, rewarded);
      l.onAdHidden(ad);
    });
  }
  // A failed show reports neither shown nor hidden, so the manager has to clean up on this single
  // callback.
  void fail() {
    AdInfo ad = current;
    fromNetwork([&](AdListener& l) { l.onAdShowFailed(ad, "page did not load"); });
  }

  std::vector<std::string> calls, requests, shown;
  std::set<std::string> loaded;
  AdListener* listener = nullptr;
  AdInfo current;
  // Starts as a non-empty marker so that a test can tell an empty id handed over from no call at
  // all.
  std::string userId = "unset";
  int testSuites = 0;
  bool isStarted = false;
};

// Puts a real VideoAdManager on top of the scripted network, with one mapped placement and a
// default unit. A test loads an id, starts a view or request, sends the network's callback, then
// runs frames so that the result can reach the main loop.
class VideoAdsTest : public CommodityTest {
protected:
  void SetUp() override {
    CommodityTest::SetUp();
    // Installed before the components are created, so that whatever they look up on the way finds
    // the scripted network.
    Services::install(ServiceSet{.ads = &ads});
    GameObject* g = GameObject::create("Ads");
    mappings = g->addComponent<AdPlacementIdMappings>();
    mappings->defaultRewardedVideoNativeId.nativeIdAndroid = "rv_default";
    // "placement_continue" is the one mapped placement; others, such as "shop" or "claim", fall
    // back to rv_default, so that is the id to load for them.
    mappings->rewardedVideoMappings.push_back(mapping("placement_continue", "", "rv_continue"));
    manager = g->addComponent<VideoAdManager>();
    // A title of its own lets tests recognise the manager's error box among other boxes.
    manager->errorMessage.title = "No video right now";
    GameObject* n = GameObject::create("Network");
    connections = n->addComponent<NetworkConnections>();
    frames(1);
    manager->onBeforeInit();
    // The volume is global and outlives a test, so it is set to a known level here and again in
    // TearDown.
    AudioListener::setVolume(1);
  }
  void TearDown() override {
    // The queue is shared by the whole process. A delivery still waiting in it would otherwise run
    // in a later test, against objects that are gone.
    MainLoopQueue::shared().clear();
    CommodityTest::TearDown();
    // The installed set points at the `ads` member, so it is replaced before the fixture is
    // destroyed to avoid leaving a dangling pointer.
    Services::install(ServiceSet{});
    AudioListener::setVolume(1);
  }
  // Long enough for the delivery's real-time delay whatever the frame rate.
  void settle() { frames(30); }
  // Returns an empty string when no box is shown, so comparing against a title is valid in either
  // state.
  std::string shownTitle() const {
    return box->_shownView() ? box->_shownView()->getFinalTitle() : std::string();
  }

  ScriptedAds ads;
  AdPlacementIdMappings* mappings = nullptr;
  VideoAdManager* manager = nullptr;
  NetworkConnections* connections = nullptr;
};

TEST(AdPlacementIds, TheLastMatchingMappingWinsElseTheDefault) {
  using M = AdPlacementIdMappings;
  // "continue" is listed twice: entries one and three both match, and the later one gives and_b. A
  // search that stopped at the first match would return and_a.
  std::vector<M::PlacementIDMapping> list = {mapping("continue", "ios_a", "and_a"), mapping("claim", "", "and_claim"),
                                             mapping("continue", "ios_b", "and_b")};
  struct Case {
    const char* placement;
    const char* fallback;
    const char* expected;
  } cases[] = {
      {"continue", "and_default", "and_b"},
      {"claim", "and_default", "and_claim"},
      {"Continue", "and_default", "and_default"},  // case-sensitive
      {"shop", "and_default", "and_default"},
      {"shop", "", ""},
      {"", "and_default", "and_default"},
  };
  for (const Case& c : cases) {
    // The iOS default is filled in as well but never expected, which shows that the lookup reads
    // the Android field of the fallback too.
    M::NativePlacementID fallback = native("ios_default", c.fallback);
    EXPECT_EQ(M::getMapping(list, fallback, c.placement), c.expected) << c.placement;
  }
}

TEST(AdSystemIds, TheNetworkGetsAnAppScopedHashOnlyWithConsent) {
  // Equal inputs must give an equal id, and one changed digit a different one. Without consent, or
  // without a device id, the result is empty rather than a hash of nothing.
  const std::string a = AdSystemManager::userIdFor("device-1234", true);
  EXPECT_EQ(AdSystemManager::userIdFor("device-1234", false), "");
  EXPECT_EQ(AdSystemManager::userIdFor("", true), "");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a.find("device-1234"), std::string::npos) << "the device id itself is never handed over";
  EXPECT_EQ(a, AdSystemManager::userIdFor("device-1234", true));
  EXPECT_NE(a, AdSystemManager::userIdFor("device-1235", true));
}

TEST_F(VideoAdsTest, StartUpRegistersListenersBeforeTheNetworkStartsAndOpensTheTestPageOnlyInTestMode) {
  struct Case {
    bool verbose, debugMode;
    int testPages;
  } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}};
  for (const Case& c : cases) {
    // The search below takes the first occurrence of a call, so entries from the previous case
    // would distort the order.
    ads.calls.clear();
    ads.testSuites = 0;
    GameObject* g = GameObject::create("AdSystem");
    // Built inactive so that the flags and the app id are set before activation lets the component
    // start up.
    g->setActive(false);
    auto* system = g->addComponent<AdSystemManager>();
    system->verbose = c.verbose;
    system->debugMode = c.debugMode;
    system->androidSettings.adSdkAppId = "app-7";
    g->setActive(true);
    frames(90);
    // Gives the position of a call in the log. One that was never made yields the log's size,
    // which can't be less than the position of "start", so a missing listener or configuration
    // fails the check.
    auto at = [&](const std::string& call) {
      return std::find(ads.calls.begin(), ads.calls.end(), call) - ads.calls.begin();
    };
    EXPECT_LT(at("listener"), at("start"));
    EXPECT_LT(at("configure app-7"), at("start"));
    // The expected text is built with the same cat call as the log entry, so the check doesn't
    // depend on how a bool is written.
    EXPECT_LT(at(cat("automatic ", false)), at("start"));
    EXPECT_EQ(ads.userId, "") << "no consent: no id";
    EXPECT_EQ(ads.testSuites, c.testPages) << c.verbose << c.debugMode;
    // Asks for the page a second time. In test mode the count goes from 1 to 2; with both flags
    // off it stays at 0, which is why the expectation is simply doubled.
    system->showIntegrationTest();
    EXPECT_EQ(ads.testSuites, c.testPages * 2) << "the bound call is refused outside test mode too";
    GameObject::destroyImmediate(g);
  }
}

TEST_F(VideoAdsTest, TheResultOfAViewIsDeliveredOnceOnTheMainLoop) {
  struct Case {
    const char* name;
    bool loaded;
    // Left null when nothing is loaded: no ad is shown then, so there is no callback to send and
    // no muting to check.
    std::function<void(ScriptedAds&)> network;  // what the network sends after the show
    VR expected;
    bool errorBox;
  } cases[] = {
      {"watched", true, [](ScriptedAds& a) { a.complete(true); }, VR::FINISHED, false},
      {"skipped", true, [](ScriptedAds& a) { a.complete(false); }, VR::SKIPPED, false},
      {"no fill", false, nullptr, VR::FAILED, true},
      {"show failure", true, [](ScriptedAds& a) { a.fail(); }, VR::FAILED, true},
      {"during a frozen time scale",
       true,
       [](ScriptedAds& a) {
         // Freezes game time before the result arrives. The delivery delay must therefore run on
         // real time, or the result would never come.
         Time::setTimeScale(0);
         a.complete(true);
       },
       VR::FINISHED, false},
      {"two results within the delay",
       true,
       [](ScriptedAds& a) {
         // Both results belong to one show and arrive before the first is delivered. The first one
         // wins: the caller gets FINISHED and the late failure opens no error box.
         a.complete(true);
         a.fail();
       },
       VR::FINISHED, false},
  };
  for (const Case& c : cases) {
    // A box left by the previous case would still supply its title to the check below.
    if (box->isOpen()) box->dispose();
    if (c.loaded) ads.loaded.insert("rv_continue");
    std::vector<VR> results;
    std::thread::id onThread;
    manager->viewVideoAd("placement_continue", [&](VR r) {
      results.push_back(r);
      onThread = std::this_thread::get_id();
    });
    if (c.network) {
      // Read before the network sends anything, so the muting must happen when the view starts,
      // not when the shown callback arrives.
      EXPECT_EQ(AudioListener::volume(), 0) << c.name << ": muted while it plays";
      c.network(ads);
    }
    settle();
    // Restored after settling, so the frozen case waits with the scale still at 0, and later cases
    // start at normal speed.
    Time::setTimeScale(1);
    // Stops the test here on a missing result, as the next line indexes the vector.
    ASSERT_EQ(results.size(), 1u) << c.name;
    EXPECT_EQ(results[0], c.expected) << c.name;
    EXPECT_EQ(onThread, std::this_thread::get_id()) << c.name;
    // Compares two booleans, so it fails both when an expected error box is missing and when an
    // unexpected one appears.
    EXPECT_EQ(shownTitle() == "No video right now", c.errorBox) << c.name;
    EXPECT_EQ(AudioListener::volume(), 1) << c.name;
    EXPECT_FALSE(manager->viewingAd) << c.name;
    // The connection opened for the view has to be released on each outcome; a leftover count
    // would keep it open after the video.
    EXPECT_EQ(connections->blockingConnectionAmount, 0) << c.name;
    // A stray completion of the same view afterwards pays nothing more.
    ads.complete(true);
    settle();
    EXPECT_EQ(results.size(), 1u) << c.name << ": a repeated completion";
  }
}

TEST_F(VideoAdsTest, OnlyAVideoWatchedToTheEndLocksInterstitials) {
  auto* interstitials = manager->gameObject()->addComponent<InterstialAdManager>();
  manager->viewDisablesInterstitials = true;
  manager->viewDisablesInterstitialsTime.defaultValue = 300;
  struct Case {
    bool watchedToEnd;
    float lockedUntil;
  } cases[] = {{false, 0}, {true, 300}};
  for (const Case& c : cases) {
    // Cleared for each case, so the value read afterwards comes from this view alone.
    interstitials->interstitialsLockedUntilUsageTime = 0;
    // "shop" has no mapping, so the view uses the default unit.
    ads.loaded.insert("rv_default");
    manager->viewVideoAd("shop", [](VR) {});
    ads.complete(c.watchedToEnd);
    settle();
    // A skipped video leaves the lock at 0, while one watched to the end sets it to the configured
    // 300.
    EXPECT_FLOAT_EQ(interstitials->interstitialsLockedUntilUsageTime, c.lockedUntil) << c.watchedToEnd;
  }
}

TEST_F(VideoAdsTest, ResultsDuringARunWaitForItsEnd) {
  struct Case {
    bool purge;
    size_t deliveredAtAllow;
  } cases[] = {{true, 1}, {false, 0}};
  for (const Case& c : cases) {
    ads.loaded.insert("rv_default");
    // The callback refers to this loop-local vector, so the held result must be delivered before
    // the case ends.
    std::vector<VR> results;
    manager->viewVideoAd("shop", [&](VR r) { results.push_back(r); });
    manager->preventSendingViewResult();  // a run starts while it plays
    ads.complete(true);
    settle();
    EXPECT_TRUE(results.empty()) << "held during the run";
    // With purge the held result is delivered inside this call, giving 1. Without it the result
    // stays held, giving 0, until the next call purges it.
    manager->allowSendingViewResult(c.purge);
    EXPECT_EQ(results.size(), c.deliveredAtAllow) << c.purge;
    manager->allowSendingViewResult(true);
    EXPECT_EQ(results.size(), 1u) << "a held result is delivered once";
    // A further purge finds nothing: delivering a result also has to empty the slot that held it.
    manager->allowSendingViewResult(true);
    EXPECT_EQ(results.size(), 1u);
  }
}

TEST_F(VideoAdsTest, OnlyTheConnectionTheManagerOpenedIsClosed) {
  NetworkConnections::openConnection(true);  // someone else's download
  std::vector<VR> results;
  manager->viewVideoAd("placement_continue", [&](VR r) { results.push_back(r); });  // nothing loaded
  // Checked without running a frame: with nothing loaded, the failure is reported before
  // viewVideoAd returns.
  EXPECT_EQ(results, std::vector<VR>{VR::FAILED});
  // No video is under way, so a return of focus must leave the other user's connection alone and
  // the count at 1.
  manager->onFocusReturnAfterVideo();
  EXPECT_EQ(connections->blockingConnectionAmount, 1);
  ads.loaded.insert("rv_continue");
  manager->viewVideoAd("placement_continue", [&](VR r) { results.push_back(r); });
  // One connection from the download and one from the view. When the view ends the count drops to
  // 1, not 0.
  EXPECT_EQ(connections->blockingConnectionAmount, 2);
  ads.complete(true);
  settle();
  EXPECT_EQ(connections->blockingConnectionAmount, 1);
}

TEST_F(VideoAdsTest, AVolumeTooLowToHearComesBackFull) {
  struct Case {
    float before, after;
  } cases[] = {{0.05f, 1}, {0.6f, 0.6f}};
  for (const Case& c : cases) {
    // A volume of 0.05 comes back as 1, while 0.6 comes back unchanged. The cut-off lies somewhere
    // between and isn't pinned down here.
    AudioListener::setVolume(c.before);
    ads.loaded.insert("rv_continue");
    manager->viewVideoAd("placement_continue", [](VR) {});
    EXPECT_EQ(AudioListener::volume(), 0);
    // A skipped view is used on purpose: the volume has to return whether or not the video was
    // watched.
    ads.complete(false);
    settle();
    EXPECT_FLOAT_EQ(AudioListener::volume(), c.after) << c.before;
  }
}

TEST_F(VideoAdsTest, AvailabilityAnswersReachEachWaitingRequesterOnTheMainLoop) {
  std::map<std::string, std::vector<VideoAdManager::RequestResult>> answers;
  std::thread::id onThread;
  auto listen = [&](const std::string& who) {
    // `who` is captured by value because the parameter is gone once listen returns, while the
    // answers arrive later.
    return [&, who](VideoAdManager::RequestResult r) {
      answers[who].push_back(r);
      onThread = std::this_thread::get_id();
    };
  };
  manager->requestVideo("placement_continue", listen("continue"));
  manager->requestVideo("shop", listen("shop"));
  manager->requestVideo("claim", listen("claim"));  // maps to the default unit too
  // One network request goes out per call, even when two placements share a unit.
  EXPECT_EQ(ads.requests, (std::vector<std::string>{"rv_continue", "rv_default", "rv_default"}));
  ads.fromNetwork([](AdListener& l) {
    // A single answer for rv_default must reach both "shop" and "claim", since both wait on that
    // unit.
    l.onAdAvailable({"rv_default", ""});
    l.onAdUnavailable({"rv_continue", ""});
  });
  EXPECT_TRUE(answers.empty()) << "answered on the main loop, not on the network's thread";
  frames(1);
  using RR = VideoAdManager::RequestResult;
  EXPECT_EQ(answers["shop"], std::vector<RR>{RR::AVAILABLE});
  EXPECT_EQ(answers["claim"], std::vector<RR>{RR::AVAILABLE});
  EXPECT_EQ(answers["continue"], std::vector<RR>{RR::NOT_AVAILABLE});
  EXPECT_EQ(onThread, std::this_thread::get_id());
  // Loaded beforehand, so the answer comes inside the call: no frame runs before the size is
  // checked.
  ads.loaded.insert("rv_default");
  manager->requestVideo("shop", listen("shop"));
  EXPECT_EQ(answers["shop"].size(), 2u) << "a loaded unit answers at once";
}

// The ad currency: views collected for a price, the caller's retry paying once enough are held.
class AdCurrencyTest : public VideoAdsTest {
protected:
  void SetUp() override {
    VideoAdsTest::SetUp();
    views = make<AdCurrency>("AdViews", [](AdCurrency& c) {
      c.maxAmount = 1000;
      // The placeholders are filled from the collection's state, so after two of three views the
      // title reads "2 of 3".
      c.viewCountMessage.title = "${currentViews} of ${targetViews}";
      c.viewCountMessage.content = "${viewsLeft} to go";
    });
    // Counts the times a collection ends unpaid; the tests expect 0 when the price is paid.
    views->endGetMoreQuestionNotification.addPermanentListener([this] { ++ended; });
  }
  // Answers the video now on screen.
  void watch(bool toTheEnd) {
    ads.complete(toTheEnd);
    settle();
  }
  AdCurrency* views = nullptr;
  int ended = 0;
};

TEST_F(AdCurrencyTest, APriceIsPaidOnceEnoughViewsAreCollected) {
  views->add(1, false, false);
  int paid = 0;
  // Held in a std::function so that the lambda can name itself and hand itself over as the next
  // retry. It is captured by reference and must outlive the collection.
  std::function<void()> retry = [&] {
    if (views->dec(3, true, "claim", retry)) ++paid;
  };
  ads.loaded.insert("rv_default");
  // False means not paid yet. With 1 view held of 3, the call sets the target and starts the first
  // video itself; the retry pays later.
  EXPECT_FALSE(views->dec(3, true, "claim", retry));
  EXPECT_EQ(views->nextTargetViewAmount, 3);
  EXPECT_EQ(ads.shown, std::vector<std::string>{"rv_default"});
  watch(true);
  EXPECT_EQ(shownTitle(), "2 of 3") << "the progress box after the first of two";
  EXPECT_EQ(paid, 0);
  // The first show used up the loaded ad, so another must be ready before OK is pressed, as that
  // press starts the next video.
  ads.loaded.insert("rv_default");
  box->OnOkPressed();
  frames(1);
  watch(true);
  // The second video brings the total to 1 + 2 = 3, and the retry then pays without any further
  // call from the test.
  EXPECT_EQ(paid, 1);
  EXPECT_FLOAT_EQ(views->amount, 0) << "the three views are spent";
  EXPECT_EQ(views->nextTargetViewAmount, 0);
  EXPECT_EQ(ended, 0);
}

TEST_F(AdCurrencyTest, AViewThatDoesNotFinishEndsTheCollectionAndDropsTheRetry) {
  struct Case {
    const char* name;
    bool loaded;
    std::optional<bool> watchedToEnd;  // none: the progress box is declined
  } cases[] = {{"skipped", true, false}, {"no video", false, std::nullopt}, {"declined box", true, std::nullopt}};
  for (const Case& c : cases) {
    views->add(-views->amount, false, false);
    ended = 0;
    int retries = 0;
    if (c.loaded) ads.loaded.insert("rv_default");
    // With a price of 2 and nothing held, one watched view is not enough, so the progress box
    // appears and can be declined.
    views->dec(2, true, "", [&] { ++retries; });
    if (std::string(c.name) == "declined box") {
      watch(true);
      box->OnCancelPressed();
      frames(1);
    } else if (c.watchedToEnd) {
      watch(*c.watchedToEnd);
    }
    settle();
    EXPECT_EQ(ended, 1) << c.name;
    EXPECT_EQ(views->nextTargetViewAmount, 0) << c.name;
    // A later view pays no dropped retry.
    views->add(5, false, false);
    // Fired by hand with 5 views held, more than the price of 2. A retry still registered would
    // run here and be counted.
    views->callAfterPurchaseNotification.invoke();
    EXPECT_EQ(retries, 0) << c.name;
    if (box->isOpen()) box->dispose();
  }
}

TEST_F(AdCurrencyTest, ASecondRequestWhileAViewPlaysIsRefused) {
  int paid = 0;
  ads.loaded.insert("rv_default");
  std::function<void()> retry = [&] {
    if (views->dec(1, true, "", retry)) ++paid;
  };
  views->dec(1, true, "", retry);
  // The first video is still playing, so this call must neither show a second ad nor end the
  // collection in progress.
  views->dec(1, true, "", retry);  // a second tap on the same button
  EXPECT_EQ(ads.shown.size(), 1u);
  watch(true);
  // The retry pays once although two calls passed it in.
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(ended, 0) << "the first view's collection goes on";
}

TEST_F(AdCurrencyTest, AButtonPayingInViewsIsReadyOnlyWithAnAdToWatch) {
  struct Case {
    const char* name;
    float held;
    bool loaded;
    std::optional<bool> networkFills;  // the answer to the request, when one is made
    bool ready;
  } cases[] = {
      {"views held", 1, false, std::nullopt, true},
      {"loaded before", 0, true, std::nullopt, true},
      {"filled", 0, false, true, true},
      {"no fill", 0, false, false, false},
  };
  for (const Case& c : cases) {
    // Adding the difference sets the balance to exactly `held`, whatever the previous case left
    // behind.
    views->add(c.held - views->amount, false, false);
    ads.loaded.clear();
    ads.requests.clear();
    if (c.loaded) ads.loaded.insert("rv_continue");
    std::optional<bool> ready;
    // The mapping knows only "placement_continue", yet rv_continue is the unit that counts here,
    // so the currency must add the "placement_" prefix to the id it is given.
    views->prepareView("continue", [&](bool r) { ready = r; });
    // Views already held or an ad already loaded settle the answer without asking the network.
    EXPECT_EQ(ads.requests.size(), c.networkFills ? 1u : 0u) << c.name;
    if (c.networkFills) {
      EXPECT_FALSE(ready) << c.name << ": answered when the network is";
      const bool fills = *c.networkFills;
      ads.fromNetwork([&](AdListener& l) {
        if (fills) l.onAdAvailable({"rv_continue", ""});
        else l.onAdUnavailable({"rv_continue", ""});
      });
      frames(1);
    }
    ASSERT_TRUE(ready) << c.name;
    EXPECT_EQ(*ready, c.ready) << c.name;
  }
}

TEST_F(AdCurrencyTest, ThePriceReadsAsViewsHeldOfViewsNeeded) {
  struct Case {
    float held, price;
    std::string expected;
  } cases[] = {{0, 3, views->Currency::getAmountString(3, false)},
               {5, 3, "free"},
               {3, 3, "free"},
               {2, 5, "2/" + views->Currency::getAmountString(5, false)}};
  // With nothing held the plain price is shown; with 3 or 5 held for a price of 3 it reads "free";
  // with 2 held of 5 it reads "2/" and the price. The expected texts call Currency's own version
  // explicitly, bypassing the override under test.
  for (const Case& c : cases) {
    views->add(c.held - views->amount, false, false);
    EXPECT_EQ(views->getAmountString(c.price, false), c.expected) << c.held << " of " << c.price;
  }
}

// Rewarded actions and the video placement built on them.
class RewardedActionTest : public VideoAdsTest {
protected:
  void SetUp() override {
    VideoAdsTest::SetUp();
    // The cap is far above any sum paid here, so no reward is cut short by it.
    coins = make("Coins", [](Commodity& c) { c.maxAmount = 100000; });
  }
  template <class T>
  T* action(const std::string& id, float reward, const std::function<void(T&)>& configure = {}) {
    GameObject* g = GameObject::create(id);
    // Kept inactive until the id and reward are set, because activation looks up the lock under
    // the action's id. `configure` runs last, so a test can override any default.
    g->setActive(false);
    T* a = g->addComponent<T>();
    a->actionId = id;
    a->reward = AutoCommodityValue(coins, reward);
    // Keeps the reward at the exact figure given, which the tests compare against.
    a->reward.autoAdjust = false;
    if (configure) configure(*a);
    g->setActive(true);
    return a;
  }
  Commodity* coins = nullptr;
};

TEST_F(RewardedActionTest, RepeatedCompletionsPayOnceWhileLockedOrPending) {
  struct Case {
    const char* name;
    float delay;
    bool lockAfter;
    int completions;
    float paid;
  } cases[] = {
      {"no lock, no delay", 0, false, 2, 14},
      {"locked after the first", 0, true, 3, 7},
      {"delayed reward pending", 1, false, 3, 7},
  };
  for (const Case& c : cases) {
    coins->add(-coins->amount, false, false);
    auto* a = action<RewardedAction>(c.name, 7, [&](RewardedAction& r) {
      r.rewardDelay = c.delay;
      r.lockAfterAction = c.lockAfter;
    });
    // Without a lock or delay both completions pay: 2 × 7 = 14. A lock, or a reward still waiting
    // out its delay, makes the second and third pay nothing, leaving 7.
    for (int i = 0; i < c.completions; ++i) a->actionComplete();
    frames(120);
    EXPECT_FLOAT_EQ(coins->amount, c.paid) << c.name;
    // The lock is stored in the prefs, so it is cleared rather than left for later.
    RewardedAction::unlockAction(c.name);
  }
}

TEST_F(RewardedActionTest, ALockedActionStaysHiddenAndPaysNothingUntilUnlocked) {
  // Written before the action exists, so that its first activation already finds the lock.
  Prefs::setInt(std::string(RewardedAction::lockPrefsKeyPrefix) + "daily", 1);
  GameObject* button = GameObject::create("Button");
  auto* a = action<RewardedAction>("daily", 7, [&](RewardedAction& r) { r.enableObjectIfReady = Ref<GameObject>(button); });
  EXPECT_FALSE(button->activeSelf());
  a->externalActionComplete();
  EXPECT_FLOAT_EQ(coins->amount, 0);
  RewardedAction::unlockAction("daily");
  // Switching off and on makes the action check the lock again, which brings the button back.
  a->gameObject()->setActive(false);
  a->gameObject()->setActive(true);
  EXPECT_TRUE(button->activeSelf());
  a->externalActionComplete();
  EXPECT_FLOAT_EQ(coins->amount, 7);
}

TEST_F(RewardedActionTest, RepeatViewsPayMoreAndTheLastOfferIsAPlainBox) {
  auto* p = action<VideoAdPlacement>("video", 7, [](VideoAdPlacement& v) {
    v.placementId = "shop";
    // The factor applies to the unrounded reward: 7 × 1.5 = 10.5 pays 11, then 7 × 1.5 × 1.5 =
    // 15.75 pays 16. Multiplying the rounded 11 would give 16.5 instead.
    v.againViewRewardMultiply = 1.5f;
    v.maxAgainViews = 3;
    v.rewardInfoView.boxType = MessageBox::Type::CUSTOM;
    v.rewardInfoView.title = "You got ${reward}";
    v.rewardInfoView.content = "Again for ${nextReward}?";
    v.notAgainRewardInfoContent = "That's all for now";
  });
  // The content offers what the next view pays, so the 11 named after the first view must equal
  // the second view's pay. After the third view the repeat button is gone and the plain text
  // appears.
  struct View {
    float paid;
    MessageBox::Type box;
    const char* content;
  } views[] = {{7, MessageBox::Type::CUSTOM, "Again for 11 coins?"},
               {11, MessageBox::Type::CUSTOM, "Again for 16 coins?"},
               {16, MessageBox::Type::OK, "That's all for now"}};
  coins->unit.name = "coin";
  coins->unit.namePlural = "coins";
  for (int i = 0; i < 3; ++i) {
    const float before = coins->amount;
    ads.loaded.insert("rv_default");
    if (i == 0) p->viewAd();
    else box->OnCustomButtonPressed(1);  // the repeat answer
    // Lets the box's answer start the next video before its completion is sent.
    frames(1);
    ads.complete(true);
    settle();
    // Compares the difference, since the coins add up over the three views.
    EXPECT_FLOAT_EQ(coins->amount - before, views[i].paid) << "view " << i + 1;
    ASSERT_TRUE(box->_shownView()) << "view " << i + 1;
    EXPECT_EQ(box->_shownView()->boxType, views[i].box) << "view " << i + 1;
    EXPECT_EQ(box->_shownView()->getFinalContent(), views[i].content) << "view " << i + 1;
  }
}

}  // namespace
}  // namespace economytest
