// Watched ads in the running program, the ad network in its test mode answering for the player:
// a failed run continued by watching an ad, and the run then finished; the next launch finds
// the views spent, not kept or owed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "economy/Commodity.h"
#include "engine/core/Text.h"
#include "engine/input/KeyCode.h"
#include "engine/json/JSON.h"
#include "engine/ui/RectTransform.h"
#include "engine/services/LocalAnalytics.h"
#include "gameplay/continue/ContinueDialog.h"
#include "gameplay/core/GameManagerBase.h"
#include "progression/ads/VideoAdManager.h"
#include "progression/timed/TimedAccess.h"
#include "ui/MessageBox.h"
#include "support/ProgramSession.h"

using namespace engine;

namespace {

const char* const kMenu = "UI/SafeArea/MainMenu";
const char* const kOffer = "UI/SafeArea/ContinueDialog";
const std::string kWatch = std::string(kOffer) + "/Watch";

class WatchedAdsSession : public ProgramSession {
protected:
  // A run of level 1 that climbs as its recorded winning replay does for 5 s, then is steered
  // off the right side and held there until it fails; the ad network answers "watch".
  // `continueFill`: the continue's ad unit answers every request with this fill.
  void runUntilTheRunFails(const char* answer = "watch", const char* continueFill = nullptr) {
    const std::string input = climbThenSteerOff();
    Options options = sessionOptions();
    std::filesystem::create_directories(data);
    std::string units;
    if (continueFill) units = engine::cat(R"(, "units": {"rv_continue": {"fill": )", continueFill, "}}");
    std::ofstream(data / "ads-test.json") << engine::cat(R"({"answer": ")", answer, R"(")", units, "}");
    options.frames = 100000;
    options.level = "level_1";
    options.seed = 11;
    options.replay = script(input);
    startProgram(options);
    ASSERT_TRUE(untilActive(kOffer, 20)) << "the steered-off run offers a continue";
    Input::queuePointer(0, false, Vector2(540, 300));  // the steering finger lifts
  }
  // The finger steers the pet off the right side again and stays there.
  void steerOff() {
    Input::queuePointer(0, true, Vector2(270, 300));
    frames(12);
    for (float x = 300; x <= 540; x += 30) {
      Input::queuePointer(0, true, Vector2(x, 300));
      frames(2);
    }
  }
  static ContinueDialog* offer() { return component<ContinueDialog>(kOffer); }
  static Commodity* views() { return component<Commodity>("AdSystem/AdViews"); }
};

// An ad closed before its end, or one that does not show, buys nothing: the offer stays with
// its countdown going again, and the error box tells of the failure.
TEST_F(WatchedAdsSession, AnAdNotWatchedToTheEndLeavesTheOfferOpen) {
  const struct {
    const char* answer;
    bool errorBox;
  } cases[] = {{"skip", false}, {"fail", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    if (program) TearDown();
    runUntilTheRunFails(c.answer);
    ASSERT_TRUE(untilActive(kWatch.c_str(), 3));
    frames(30);
    tap(kWatch);
    frames(30);
    EXPECT_TRUE(offer()->_isOpen());
    EXPECT_EQ(offer()->continueTimes, 0);
    ASSERT_TRUE(offer()->_runningTimer()) << "the countdown goes again";
    EXPECT_LT(offer()->_runningTimer()->_fractionPassed(), 0.2f);
    EXPECT_EQ(MessageBox::i()->isOpen() && MessageBox::i()->title->text() == "No video right now", c.errorBox);
    EXPECT_EQ(views()->_amount(), 0);
    EXPECT_EQ(lastAnalyticsParam("RewardedVideoComplete", "viewComplete"), "False");
  }
}

// The offer fits what it shows: with an ad to watch and with none (no fill), the panel ends the
// same short way below its lowest button, never with an empty band where the watch button was.
TEST_F(WatchedAdsSession, TheOfferFitsItsButtonsWithAndWithoutAnAd) {
  const struct {
    const char* fill;
    bool watch;
  } cases[] = {{"true", true}, {"false", false}};
  float margins[2] = {0, 0};
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(cases[n].fill);
    if (program) TearDown();
    runUntilTheRunFails("watch", cases[n].fill);
    frames(30);  // the offer's entrance
    if (cases[n].watch) ASSERT_TRUE(untilActive(kWatch.c_str(), 3));
    frames(150);  // the ad's request has answered either way
    ASSERT_EQ(active(kWatch.c_str()), cases[n].watch);
    Vector3 panel[4];
    component<RectTransform>(kOffer)->getWorldCorners(panel);
    float lowest = panel[1].y;
    for (const char* button : {"/Continue", "/Exit", "/Watch"}) {
      if (!active((std::string(kOffer) + button).c_str())) continue;
      Vector3 corners[4];
      component<RectTransform>((std::string(kOffer) + button).c_str())->getWorldCorners(corners);
      EXPECT_GE(corners[0].y, panel[0].y) << button << " inside the panel";
      lowest = std::min(lowest, corners[0].y);
    }
    margins[n] = lowest - panel[0].y;
    // The title keeps its room at the top.
    Vector3 title[4];
    component<RectTransform>((std::string(kOffer) + "/Title").c_str())->getWorldCorners(title);
    EXPECT_LE(title[1].y, panel[1].y);
  }
  EXPECT_NEAR(margins[1], margins[0], 1) << "the same margin under the lowest button in both states";
}

TEST_F(WatchedAdsSession, AFailedRunGoesOnForAWatchedAdAndThenEnds) {
  runUntilTheRunFails();
  ASSERT_TRUE(views());
  EXPECT_EQ(views()->_amount(), 0);
  ASSERT_TRUE(untilActive(kWatch.c_str(), 3)) << "the watch button shows once an ad is there";
  EXPECT_EQ(text(kWatch + "/Label"), "Watch to continue");
  frames(30);  // the offer's entrance
  tap(kWatch);
  for (int i = 0; i < 120 && offer()->_isOpen(); ++i) frames(1);
  EXPECT_FALSE(offer()->_isOpen()) << "the watched ad paid the continue";
  EXPECT_EQ(offer()->continueTimes, 1);
  EXPECT_TRUE(GameManagerBase::i()->inGame) << "the run goes on";
  EXPECT_EQ(views()->_amount(), 0) << "the view was spent on the continue";
  EXPECT_EQ(lastAnalyticsParam("RewardedVideoComplete", "viewComplete"), "True");
  EXPECT_EQ(lastAnalyticsParam("RewardedVideoComplete", "placement"), "rv_continue");
  EXPECT_FALSE(VideoAdManager::i()->_hasPendingResult()) << "nothing left to pay later";

  // Steered off again, the run fails again; this time the offer is declined.
  frames(60);
  steerOff();
  ASSERT_TRUE(untilActive(kOffer, 20));
  Input::queuePointer(0, false, Vector2(540, 300));
  frames(30);
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu, 5));
  EXPECT_FALSE(GameManagerBase::i()->inGame);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(JSONNode::parse(reports[0])->get("result").stringValue(), "failed");

  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  ASSERT_TRUE(views());
  EXPECT_EQ(views()->_amount(), 0) << "no view kept or owed after the relaunch";
}

}  // namespace

namespace {

const char* const kStoreWatch = "UI/SafeArea/StoreScreen/FreeCoins/Watch";
const char* const kWheelWait = "UI/SafeArea/WheelScreen/FreeSpin/Wait";

// Videos watched from the menu's screens: coins in the store, and the prize wheel's next free
// spin brought nearer.
class MenuVideosSession : public ProgramSession {
protected:
  void startWatching() {
    Options options = sessionOptions();
    std::filesystem::create_directories(data);
    std::ofstream(data / "ads-test.json") << R"({"answer": "watch"})";
    options.frames = 100000;
    startProgram(options);
    ASSERT_TRUE(untilActive(kMenu, 15));
    until(3.5);
    ASSERT_TRUE(closeSaleAnnouncement(2) || !MessageBox::i()->isOpen());
  }
  static float coins() { return component<Commodity>("Commodities/Coins")->_amount(); }
  bool untilBox(const std::string& title, double seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (MessageBox::i()->isOpen() && MessageBox::i()->title->text() == title) return true;
      frames(1);
    }
    return false;
  }
};

TEST_F(MenuVideosSession, AVideoInTheStorePaysItsCoinsOnce) {
  startWatching();
  openStoreFromMenu();
  ASSERT_TRUE(active(kStoreWatch));
  EXPECT_EQ(text(std::string(kStoreWatch) + "/Label"), "Watch a video\n+25 coins");
  frames(120);  // the video loads
  const float before = coins();
  tap(kStoreWatch);
  tap(kStoreWatch);  // a second tap while the first video plays
  ASSERT_TRUE(untilBox("Thanks for watching!", 3));
  frames(60);
  EXPECT_FLOAT_EQ(coins(), before + 25) << "one video, one reward";
  press(KeyCode::Escape);
  frames(30);

  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(30);
  EXPECT_FLOAT_EQ(coins(), before + 25) << "the reward is stored";
}

TEST_F(MenuVideosSession, AVideoBringsTheNextFreeSpinAnHourNearer) {
  startWatching();
  auto* gate = component<TimedAccess>("PrizeWheel/FreeSpinGate");
  ASSERT_TRUE(gate);
  gate->startTiming();  // the day's free spin was taken
  tap(std::string(kMenu) + "/WheelButton");
  ASSERT_TRUE(untilActive("UI/SafeArea/WheelScreen", 2));
  frames(30);
  ASSERT_TRUE(active((std::string(kWheelWait) + "/Watch").c_str()));
  const float left = gate->_accessTimer()->_secsLeft();
  tap(std::string(kWheelWait) + "/Watch");
  ASSERT_TRUE(untilBox("Spin sooner", 4));
  EXPECT_NEAR(gate->_accessTimer()->_secsLeft(), left - 3600, 5);

  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(30);
  gate = component<TimedAccess>("PrizeWheel/FreeSpinGate");
  ASSERT_TRUE(gate && gate->_accessTimer());
  EXPECT_NEAR(gate->_accessTimer()->_secsLeft(), left - 3600, 30) << "the stored timer kept the speed-up";
}

}  // namespace

namespace {

const char* const kClaim = "UI/SafeArea/ClaimDialog";

// A won run's coins claimed three times over for a watched ad.
class ClaimVideoSession : public ProgramSession {};

TEST_F(ClaimVideoSession, AWatchedAdTriplesTheClaimedCoins) {
  Options options = sessionOptions();
  std::filesystem::create_directories(data);
  std::ofstream(data / "ads-test.json") << R"({"answer": "watch"})";
  options.frames = 100000;
  options.replay = std::string(TW_SOURCE_DIR) + "/tests/replays/level_1.replay";
  startProgram(options);
  ASSERT_TRUE(untilActive(kClaim, 20)) << "the won run's coins are offered";
  const std::string triple = std::string(kClaim) + "/Triple";
  ASSERT_TRUE(untilActive(triple.c_str(), 3)) << "small amounts are tripled, once an ad is there";
  EXPECT_FALSE(active((std::string(kClaim) + "/Double").c_str()));
  auto* coins = component<Commodity>("Commodities/Coins");
  auto* views = component<Commodity>("AdSystem/AdViews");
  ASSERT_TRUE(coins && views);
  const float before = coins->_amount();
  ASSERT_EQ(reports.size(), 1u);
  const int won = JSONNode::parse(reports[0])->get("coins").intValue();
  EXPECT_EQ(text(triple + "/Label"), "Watch to triple: " + std::to_string(3 * won));
  frames(30);
  tap(triple);
  for (int i = 0; i < 120 && active(kClaim); ++i) frames(1);
  EXPECT_FALSE(active(kClaim));
  frames(120);  // the coins fly to the counter
  EXPECT_FLOAT_EQ(coins->_amount(), before + 3 * won) << "the tripled value only, not the plain one too";
  EXPECT_EQ(views->_amount(), 0);

  restart();
  ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
  frames(30);
  EXPECT_FLOAT_EQ(component<Commodity>("Commodities/Coins")->_amount(), before + 3 * won);
}

}  // namespace
