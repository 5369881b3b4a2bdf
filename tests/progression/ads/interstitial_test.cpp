// Interstitials: the pacing gate, every way requestAndShow ends (each answered once, the waiting
// dialog closed), answers that do not belong to the ad on screen, the placements' request
// frequency, the view's stopped time and the ad-free timer in front of it.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "economy/Commodity.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "framework/core/Version.h"
#include "framework/time/Timers.h"
#include "progression/ads/InterstialAdManager.h"
#include "progression/ads/InterstialAdRequest.h"
#include "progression/ads/InterstialAdView.h"
#include "progression/ads/TemporaryAdDisabler.h"

namespace adstest {
namespace {

using namespace engine;
using Result = InterstialAdManager::ViewResult;

// The limits set here are 1 session, 3 runs and 60 seconds, and the default statistics of 5, 10
// and 600 pass them all. The gate is therefore open unless a test changes one of these.
class InterstitialTest : public AdsTest {
protected:
  void SetUp() override {
    AdsTest::SetUp();
    manager = makeComponent<InterstialAdManager>("Interstitials", [this](InterstialAdManager& m) {
      m.disableInterstialsPrefsId = PrefsId(bundle, "RemoveAds");
      m.totalSessionsBeforeInterstials.defaultValue = 1;
      m.totalGameplaysBeforeInterstials.defaultValue = 3;
      m.sessionUseTimeBeforeInterstials.defaultValue = 60;
    });
    manager->onBeforeInit();
  }

  // A request/show whose answers the test records.
  std::function<void(Result)> recorder() {
    // Answers are appended, not overwritten, so a caller that is answered twice shows up as two
    // entries.
    return [this](Result r) { results.push_back(r); };
  }

  AdInfo unit(const char* impression = "") const { return AdInfo{"int_unit", impression}; }
  void networkLoads() {
    ads.loaded.insert({int(AdFormat::Interstitial), "int_unit"});
    ads.fromNetwork(AdFormat::Interstitial, [this](AdListener& l) { l.onAdAvailable(unit()); });
  }
  // Sends the close from the network's thread and returns without stepping a frame. The caller has
  // to run frames before the result arrives, which lets a test look at the state in between.
  void networkCloses(const char* impression = "imp-1") {
    ads.fromNetwork(AdFormat::Interstitial, [i = std::string(impression)](AdListener& l) {
      l.onAdHidden(AdInfo{"int_unit", i});
    });
  }
  int shows() const {
    return int(std::count_if(ads.shows.begin(), ads.shows.end(), [](auto& s) { return s.first == int(AdFormat::Interstitial); }));
  }

  InterstialAdManager* manager = nullptr;
  std::vector<Result> results;
};

// All conditions must hold together: 9 runs and 300 seconds don't make up for a missing session.
// Sessions and runs are met at their limit, 3 and 5, while the session time has to exceed it, so
// 60 seconds is shut and 61 is open.
TEST_F(InterstitialTest, TheGateWaitsForSessionsRunsSessionTimeAndTheLock) {
  // Sessions 3, runs 5, session time 60 s: shut in the third session after 4 runs, open after
  // the fifth run once the session passed a minute.
  manager->totalSessionsBeforeInterstials.defaultValue = 3;
  manager->totalGameplaysBeforeInterstials.defaultValue = 5;
  struct Case {
    const char* name;
    int sessions, runs;
    double sessionTime;
    float lockSeconds;
    bool always;
    bool open;
  } cases[] = {
      {"third session, four runs", 3, 4, 90, 0, false, false},
      {"five runs, 60 s exactly", 3, 5, 60, 0, false, false},
      {"five runs, past a minute", 3, 5, 61, 0, false, true},
      {"second session", 2, 9, 300, 0, false, false},
      {"locked after a video", 3, 5, 61, 180, false, false},
      {"always", 0, 0, 0, 180, true, true},
  };
  for (const Case& c : cases) {
    stats.sessions = c.sessions;
    stats.runs = c.runs;
    stats.sessionTime = c.sessionTime;
    // Cleared for each case, or the lock of one case would reach into the next. The argument of
    // lockUntilUsageTime counts from the present use time: 180 at a use time of 1000 holds until
    // 1180.
    manager->interstitialsLockedUntilUsageTime = 0;
    if (c.lockSeconds > 0) manager->lockUntilUsageTime(c.lockSeconds);
    // This switch overrides the limits and the lock alike, as the last case shows with no
    // sessions, no runs and 180 seconds of lock.
    manager->showInterstialsAlways = c.always;
    EXPECT_EQ(manager->canShowInterstials(), c.open) << c.name;
  }
  // Three more minutes of play open the lock again.
  manager->showInterstialsAlways = false;
  stats.sessions = 3;
  stats.runs = 5;
  stats.sessionTime = 61;
  manager->lockUntilUsageTime(180);
  // The use time goes from 1000 to 1181, one second past the end of the lock.
  stats.useTime += 181;
  EXPECT_TRUE(manager->canShowInterstials());
}

// Each case drives one way the network can behave and then checks the same things: one answer, the
// expected number of showings and no blocking connection left open.
TEST_F(InterstitialTest, RequestAndShowAlwaysAnswersOnceAndClosesTheWaitingDialog) {
  enum Network { Fills, NoFill, Silent, LoadedBefore, ShowFails };
  struct Case {
    const char* name;
    const char* placement;
    Network network;
    bool pacedOut;
    Result expected;
    int shows;
  } cases[] = {
      {"watched", "between_runs", Fills, false, Result::FINISHED, 1},
      {"loaded before the ask", "between_runs", LoadedBefore, false, Result::FINISHED, 1},
      {"no fill", "between_runs", NoFill, false, Result::FAILED, 0},
      {"no ad unit", "no_unit", Silent, false, Result::FAILED, 0},
      {"the network never answers", "between_runs", Silent, false, Result::FAILED, 0},
      {"the page fails", "between_runs", ShowFails, false, Result::FAILED, 1},
      {"paced out", "between_runs", Fills, true, Result::DISABLED, 0},
  };
  for (const Case& c : cases) {
    results.clear();
    ads.shows.clear();
    ads.loaded.clear();
    // Zero runs are below the limit of 3, so the gate is shut for the paced-out case.
    stats.runs = c.pacedOut ? 0 : 10;
    if (c.network == LoadedBefore) ads.loaded.insert({int(AdFormat::Interstitial), "int_unit"});
    manager->requestAndShow(c.placement, false, recorder());
    frames(2);
    // A page that fails must load first, which is why that case counts one showing and still ends
    // in FAILED. The paced-out case gets a loaded ad here too, and must not show it.
    if (c.network == Fills || c.network == ShowFails) networkLoads();
    if (c.network == NoFill)
      ads.fromNetwork(AdFormat::Interstitial, [this](AdListener& l) { l.onAdUnavailable(unit()); });
    frames(2);
    if (shows() > 0) {
      if (c.network == ShowFails)
        ads.fromNetwork(AdFormat::Interstitial, [](AdListener& l) { l.onAdShowFailed(AdInfo{"int_unit", "imp-1"}, "page"); });
      else
        networkCloses();
    }
    // Answered by the network's own answer, without waiting for the time-out.
    seconds(0.5f);
    // After half a second one case may still be open: the silent network with a real unit. The
    // placement without a unit is silent as well, but it has failed already because there is
    // nothing to ask the network for.
    EXPECT_EQ(results.size(), c.network == Silent && c.placement == std::string("between_runs") ? 0u : 1u) << c.name;
    // Longer than the manager waits for a silent network.
    seconds(manager->requestAndShowTimeout + 1);
    // Stops the test if the count is wrong, since the next line reads the first element.
    ASSERT_EQ(results.size(), 1u) << c.name;
    EXPECT_EQ(results[0], c.expected) << c.name;
    EXPECT_EQ(shows(), c.shows) << c.name;
    EXPECT_EQ(openConnections(), 0) << c.name;
    EXPECT_FALSE(manager->autoShowInterstialAfterLoading) << c.name;
  }
}

// The first caller gets FAILED inside the second call, before the network has said anything. The
// ad that loads afterwards belongs to the second caller alone, and the waiting dialogs of both
// asks are closed.
TEST_F(InterstitialTest, ASecondAskBeforeTheFirstAnswerFailsTheFirstCaller) {
  std::vector<Result> first;
  manager->requestAndShow("between_runs", true, [&](Result r) { first.push_back(r); });
  manager->requestAndShow("between_runs", true, recorder());
  EXPECT_EQ(first, std::vector<Result>{Result::FAILED});
  networkLoads();
  frames(2);
  networkCloses();
  seconds(0.5f);
  EXPECT_EQ(first.size(), 1u);
  EXPECT_EQ(results, std::vector<Result>{Result::FINISHED});
  EXPECT_EQ(openConnections(), 0);
}

// A close is matched on the unit id and on the impression. A close for "imp-9" is passed over and
// the following "imp-1" is delivered, giving one result; a repeated "imp-1" finds nothing left to
// end.
TEST_F(InterstitialTest, OnlyTheFirstEndOfTheAdOnScreenIsDelivered) {
  struct Case {
    const char* name;
    std::vector<AdInfo> answers;  // hidden callbacks after the ad showed as "imp-1"
    int delivered;
  } cases[] = {
      {"closed", {{"int_unit", "imp-1"}}, 1},
      {"closed twice", {{"int_unit", "imp-1"}, {"int_unit", "imp-1"}}, 1},
      {"another showing's close first", {{"int_unit", "imp-9"}, {"int_unit", "imp-1"}}, 1},
      {"another unit's close only", {{"other_unit", "imp-1"}}, 0},
  };
  for (const Case& c : cases) {
    results.clear();
    // Added again for each case, because the fake removes the unit when it is shown.
    ads.loaded.insert({int(AdFormat::Interstitial), "int_unit"});
    manager->showInterstial("between_runs", recorder());
    // This report tells the manager which impression is on screen, and the closes that follow are
    // compared with it.
    ads.fromNetwork(AdFormat::Interstitial, [](AdListener& l) { l.onAdShown(AdInfo{"int_unit", "imp-1"}); });
    frames(1);
    for (const AdInfo& a : c.answers) ads.fromNetwork(AdFormat::Interstitial, [a](AdListener& l) { l.onAdHidden(a); });
    seconds(0.5f);
    EXPECT_EQ(int(results.size()), c.delivered) << c.name;
    if (c.delivered == 0) networkCloses("imp-1"), seconds(0.5f);  // the real close ends the case
  }
  // A close with nothing on screen pays nobody, nor does a later result the caller did not ask.
  results.clear();
  networkCloses("imp-1");
  seconds(0.5f);
  // Zero runs keep the gate shut. Whatever becomes of the request below, it must not reach the
  // recorder, which was handed over with the earlier shows.
  stats.runs = 0;
  manager->requestInterstial("between_runs", false);
  EXPECT_TRUE(results.empty());
}

TEST_F(InterstitialTest, TheVolumeComesBackOnTheMainLoopNotOnTheNetworksThread) {
  AudioListener::setVolume(0.05f);
  ads.loaded.insert({int(AdFormat::Interstitial), "int_unit"});
  manager->showInterstial("between_runs", recorder());
  // Sound is muted within the show call itself, before any answer of the network.
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
  networkCloses();
  // The callback has run on its thread: nothing of the game has changed yet.
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
  EXPECT_TRUE(results.empty());
  // A single frame runs the posted close and restores the volume. The caller's result is checked
  // after a longer wait, as it may come later than the sound.
  frames(1);
  // A remembered volume under 0.1 comes back as full volume.
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
  seconds(0.5f);
  EXPECT_EQ(results, std::vector<Result>{Result::FINISHED});
  EXPECT_EQ(analytics.count("InterstialAddComplete"), 1);
}

// The pattern has one character per call. A frequency of 3 asks on calls 1, 4 and 7. With calls 70
// seconds apart and a limit of 120, call 2 comes after 70 seconds and is refused, call 3 after 140
// and is accepted, one call sooner than the count would allow. A frequency of -1 wins over both
// the time and the always switch.
TEST_F(InterstitialTest, PlacementsRequestByTheirFrequency) {
  struct Case {
    const char* name;
    int frequency, frequencyTime;
    bool always;
    float secondsBetweenCalls;
    const char* requested;  // per call: 'x' requested, '.' not; each request is shown at once
  } cases[] = {
      {"every third call", 3, 0, false, 1, "x..x..x"},
      {"or after two minutes", 3, 120, false, 70, "x.x.x.x"},
      {"off", -1, 120, false, 200, "....."},
      {"off even always", -1, 0, true, 1, "..."},
      {"always skips the count", 3, 0, true, 1, "xxxx"},
  };
  for (const Case& c : cases) {
    // Each case gets a request component of its own, so the count and the time of the previous
    // case don't carry over.
    InterstialAdRequest* request = makeComponent<InterstialAdRequest>(c.name, [&](InterstialAdRequest& r) {
      r.placementId = "between_runs";
      r.frequency.defaultValue = c.frequency;
      r.frequencyTime.defaultValue = c.frequencyTime;
    });
    manager->showInterstialsAlways = c.always;
    std::string seen;
    for (size_t i = 0; c.requested[i]; ++i) {
      ads.requests.clear();
      request->request();
      const bool asked = !ads.requests.empty();
      seen += asked ? 'x' : '.';
      // Marks the request as used up. Otherwise the next call could be held back because a request
      // is still pending, and the frequency would not be what decides.
      if (asked) request->markShownInterstial();
      clock.advance(c.secondsBetweenCalls);
      frames(1);
    }
    EXPECT_EQ(seen, c.requested) << c.name;
  }
}

TEST_F(InterstitialTest, APendingRequestIsTrustedForTwentySeconds) {
  InterstialAdRequest* request = makeComponent<InterstialAdRequest>("Request", [](InterstialAdRequest& r) {
    r.placementId = "between_runs";
    // With a frequency of 0 each call is due, so the second call is held back by the pending
    // request alone. It still counts in requestTimes, which is why that is 2 with one request
    // sent.
    r.frequency.defaultValue = 0;
  });
  request->request();
  request->request();
  EXPECT_EQ(ads.requests.size(), 1u);
  EXPECT_EQ(request->requestTimes, 2);
  // 21 seconds is just past the time a pending request is relied on, so the next call asks the
  // network again.
  clock.advance(21);
  request->request();
  EXPECT_EQ(ads.requests.size(), 2u);
}

TEST_F(InterstitialTest, AViewStopsTimeUntilItsResultWhateverTheResult) {
  InterstialAdRequest* request = makeComponent<InterstialAdRequest>("Request", [](InterstialAdRequest& r) {
    r.placementId = "between_runs";
  });
  InterstialAdView* view = makeComponent<InterstialAdView>("View", [&](InterstialAdView& v) {
    v.request = Ref<InterstialAdRequest>(request);
    v.stopTime = true;
  });
  struct Case {
    const char* name;
    bool showFails;
  } cases[] = {{"watched", false}, {"the page fails", true}};
  for (const Case& c : cases) {
    // A scale of 0.5 instead of 1 shows that the view puts back the value it found and not a fixed
    // one.
    Time::setTimeScale(0.5f);
    ads.loaded.insert({int(AdFormat::Interstitial), "int_unit"});
    view->view();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << c.name;
    if (c.showFails)
      ads.fromNetwork(AdFormat::Interstitial, [](AdListener& l) { l.onAdShowFailed(AdInfo{"int_unit", "i"}, "page"); });
    else
      networkCloses("i");
    // Delivered on real time, though the game's time stands still.
    seconds(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << c.name;
    EXPECT_FALSE(view->_waiting()) << c.name;
  }
  // Loaded, then gone before the show (another view took it): the answer is at once.
  manager->lastLoadedInterstialId = "between_runs";
  view->lastLoaded = true;
  view->viewAdd();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  EXPECT_FALSE(view->_waiting());
  // The time scale is global and would otherwise slow down the tests that follow.
  Time::setTimeScale(1);
}

TEST_F(InterstitialTest, AViewWithoutAPlacementShowsTheLastRequested) {
  InterstialAdRequest* request = makeComponent<InterstialAdRequest>("Request", [](InterstialAdRequest&) {});
  InterstialAdView* view = makeComponent<InterstialAdView>("View", [&](InterstialAdView& v) {
    v.request = Ref<InterstialAdRequest>(request);
  });
  // Neither the view nor its request names a placement, so this earlier request on the manager is
  // what decides which unit is shown.
  manager->requestInterstial("between_runs", false);
  ads.loaded.insert({int(AdFormat::Interstitial), "int_unit"});
  view->viewAdd();
  ASSERT_EQ(shows(), 1);
  EXPECT_EQ(ads.shows.back().second, "int_unit");
}

// Adds ad-free time that is bought with coins: 100 coins in hand, a price of 40 and a period of
// 1800 seconds. The offer object starts inactive, and its becoming active is how the tests
// recognise that the dialog came up.
class AdFreeTest : public InterstitialTest {
protected:
  void SetUp() override {
    InterstitialTest::SetUp();
    timers = makeComponent<Timers>("Timers", [](Timers& t) { t.storageName = "AdsTestTimers"; });
    coins = makeComponent<Commodity>("Coins", [this](Commodity& c) {
      c.prefsId = PrefsId(bundle, "Coins");
      c.maxAmount = 10000;
    });
    coins->add(100, false, false);
    offer = GameObject::create("Offer");
    offer->setActive(false);
    disabler = makeComponent<TemporaryAdDisabler>("AdFree", [this](TemporaryAdDisabler& d) {
      d.prefsId = PrefsId(bundle, "AdFree");
      d.disableTimerTemplate._duration(1800);
      d.disablePrice.defaultValue = CommodityValue(coins, 40);
      d.dialog = Ref<GameObject>(offer);
    });
    request = makeComponent<InterstialAdRequest>("Request", [](InterstialAdRequest& r) { r.placementId = "between_runs"; });
    view = makeComponent<InterstialAdView>("View", [this](InterstialAdView& v) { v.request = Ref<InterstialAdRequest>(request); });
    frames(2);
  }
  // Asks for an interstitial as a run ends; true when the offer came up in front of it.
  bool interstitialDue() {
    ads.loaded.insert({int(AdFormat::Interstitial), "int_unit"});
    offer->setActive(false);
    const int before = shows();
    view->view();
    const bool offered = offer->activeSelf();
    // When the offer came up, the interstitial is waiting behind it; this lets it through, so both
    // paths end with the ad shown unless ad-free time is running.
    if (offered) disabler->viewQueuedAdd();
    // An ad that was shown is closed under an impression of its own, "imp-1", "imp-2" and so on,
    // and given time to finish. The next call then starts with nothing on screen.
    if (shows() > before) networkCloses(("imp-" + std::to_string(shows())).c_str()), seconds(0.3f);
    return offered;
  }

  Timers* timers = nullptr;
  Commodity* coins = nullptr;
  GameObject* offer = nullptr;
  TemporaryAdDisabler* disabler = nullptr;
  InterstialAdRequest* request = nullptr;
  InterstialAdView* view = nullptr;
};

// An interval of 3 offers before interstitials 1, 4 and 7, an interval of 0 before the first
// alone, and -1 before each one. The debug switch offers each time although the interval is 3.
TEST_F(AdFreeTest, TheOfferComesBeforeEverySoManyInterstitials) {
  struct Case {
    const char* name;
    int interval;
    bool debug;
    const char* offered;  // per interstitial of the launch
  } cases[] = {
      {"every third", 3, false, "x..x..x"},
      {"the first only", 0, false, "x...."},
      {"every one", -1, false, "xxxx"},
      {"debug", 3, true, "xxxx"},
  };
  for (const Case& c : cases) {
    // Going back to zero makes each case count from the first interstitial, as a new launch would.
    disabler->showCount = 0;
    disabler->showDialogInterval.defaultValue = c.interval;
    disabler->debug = c.debug;
    std::string seen;
    for (size_t i = 0; c.offered[i]; ++i) seen += interstitialDue() ? 'x' : '.';
    EXPECT_EQ(seen, c.offered) << c.name;
  }
}

TEST_F(AdFreeTest, BoughtAdFreeTimeSkipsInterstitialsAndCannotBeBoughtTwice) {
  // With -1 the offer would come up before each interstitial, so its absence further down is due
  // to the purchased time and not to the interval.
  disabler->showDialogInterval.defaultValue = -1;
  ASSERT_TRUE(disabler->purchaseDisableTime());
  EXPECT_FLOAT_EQ(coins->_amount(), 60);
  EXPECT_TRUE(disabler->isDisabled());
  // A second period while one runs: refused, nothing taken.
  EXPECT_FALSE(disabler->purchaseDisableTime());
  EXPECT_FLOAT_EQ(coins->_amount(), 60);
  // Neither the offer nor the ad, and requests are refused.
  const int before = shows();
  EXPECT_FALSE(interstitialDue());
  EXPECT_EQ(shows(), before);
  manager->requestAndShow("between_runs", false, recorder());
  // The refusal is recorded without a frame having passed, and no waiting dialog is left behind.
  EXPECT_EQ(results, std::vector<Result>{Result::DISABLED});
  EXPECT_EQ(openConnections(), 0);
}

TEST_F(AdFreeTest, TooLittleCurrencyBuysNothing) {
  // Leaves 100 - 70 = 30 coins, short of the price of 40. A refused purchase takes nothing and
  // starts no period.
  coins->add(-70, false, false);
  EXPECT_FALSE(disabler->purchaseDisableTime());
  EXPECT_FLOAT_EQ(coins->_amount(), 30);
  EXPECT_FALSE(disabler->isDisabled());
}

// The build mode takes precedence over the debug switch: with both on the period is 600 seconds,
// with the switch alone 30. With neither, the 1800 seconds of the timer template apply.
TEST_F(AdFreeTest, APeriodLastsWhatTheBuildSays) {
  struct Case {
    const char* name;
    bool debugBuild, debug;
    float seconds;
  } cases[] = {{"scene", false, false, 1800}, {"debug switch", false, true, 30}, {"debug build", true, true, 600}};
  for (const Case& c : cases) {
    Version* version = makeComponent<Version>(c.name, [&](Version& v) {
      v.mode = c.debugBuild ? Version::Mode::DEBUG : Version::Mode::PRODUCTION;
    });
    disabler->debug = c.debug;
    disabler->disableTimerTemplate._duration(1800);
    EXPECT_FLOAT_EQ(disabler->periodSeconds(), c.seconds) << c.name;
    // Removed at once so that the next case doesn't find the build mode of this one.
    GameObject::destroyImmediate(version->gameObject());
  }
}

}  // namespace
}  // namespace adstest
