// Referral and friend invites over launches of the same stored preferences: each reward paid
// once (a referred install by its id, the invited player's reward once), the cap on rewarded
// installs, rewards that are no positive amount paying nothing, the messages showing what is
// paid, the progress views, and the friend invite's promise, waiting time and verification.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "economy/Currency.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/LocalSystemInfo.h"
#include "engine/services/Services.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/core/Version.h"
#include "framework/data/PrefsBundle.h"
#include "progression/referral/ActiveBasedOnFriendInviteStatus.h"
#include "progression/referral/FriendInviteManager.h"
#include "progression/referral/ReferralInviteDialog.h"
#include "progression/referral/ReferralInviteManager.h"
#include "services/Analytics.h"
#include "support/MakeComponent.h"
#include "support/MovedClock.h"
#include "support/RecordingAnalytics.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

using RecordingAnalytics = testsupport::EventNamesAnalytics;

// Builds a whole launch of the game and can throw it away and build it again. Components live
// inside engine_ and die with it, while the clock, the recorded events, the opened addresses and
// the stored preferences stay. A check made after relaunch() therefore proves that a value was
// stored and did not merely survive in memory.
class ReferralTest : public ::testing::Test {
protected:
  // Old preferences are wiped before anything can read them, and the services are installed before
  // launch(), so components already find the recorder and the system info when they are created.
  void SetUp() override {
    Prefs::deleteAll();
    LocalSystemInfo::Options o;
    // The address is recorded before the outcome is decided, so a launch that fails still appears
    // in opened. openSucceeds is read at each call and can be switched in the middle of a test.
    o.launcher = [this](const std::string& url) {
      opened.push_back(url);
      return openSucceeds;
    };
    system = std::make_unique<LocalSystemInfo>(o);
    ServiceSet set;
    set.analytics = &analytics;
    set.systemInfo = system.get();
    Services::install(set);
    launch();
  }
  // The engine goes first, while the services its components may use are still installed. The
  // service set holds plain pointers to members of this fixture, so it is emptied before they are
  // destroyed.
  void TearDown() override {
    engine_.reset();
    Services::install({});
    Prefs::deleteAll();
  }
  // type_identity_t keeps the second parameter out of type deduction, so a lambda converts to the
  // std::function. T must therefore be named at each call.
  template <class T>
  T* make(const std::string& name, const std::type_identity_t<std::function<void(T&)>>& configure = {}) {
    return makeComponent<T>(name, configure);
  }
  // Order matters here: the bundle exists before the currency and the managers, because their
  // preference ids are built from its pointer. Each call replaces the raw pointers of the fixture,
  // so a copy a test took before a relaunch must not be used afterwards.
  void launch() {
    engine_ = std::make_unique<Engine>(&clock);
    SceneManager::createScene("ReferralTest");
    make<Version>("Version", [this](Version& v) { v.mode = mode; });
    make<Analytics>("Analytics");
    bundle = make<PrefsBundle>("Bundle", [](PrefsBundle& b) {
      b.storageName = "ReferralTest";
      b.readOnAwake = true;
    });
    coins = make<Currency>("Coins", [this](Currency& c) {
      c.prefsId = PrefsId(bundle, "Coins");
      c.unit.name = "coin";
      c.unit.namePlural = "coins";
    });
    GameObject* g = GameObject::create("MessageBox");
    box = g->addComponent<MessageBox>();
    g->setActive(false);
    referral = make<ReferralInviteManager>("Referral", [this](ReferralInviteManager& m) {
      m.gotInstallInfo.title = "A friend joined";
      m.gotInstallInfo.content = "You get ${reward}.";
      m.referredInstallInfo.title = "Welcome";
      m.referredInstallInfo.content = "You get ${reward}.";
      m.referredInstallReward = CommodityValue(coins, 100);
      m.installedFromReferenceReward = CommodityValue(coins, 50);
      m.installCounter = PrefsId(bundle, "Installs");
      m.invitesSentCounter = PrefsId(bundle, "Sent");
      m.rewardGivenFlags = PrefsId(bundle, "Given_");
      m.remoteActive = PrefsValueBool();
      m.remoteActive.bundle = Ref<PrefsBundle>(bundle);
      m.remoteActive.key = "Active";
      m.shareAddress = "mailto:?subject=Tumblewisp";
      // Runs after the defaults above, so a test can override any of them. It runs at every
      // launch, which is how a changed setting is applied again after a relaunch.
      if (configureReferral) configureReferral(m);
    });
    friends = make<FriendInviteManager>("Friends", [this](FriendInviteManager& m) {
      m.gameName = "Tumblewisp";
      m.promisedFlag = PrefsId(bundle, "Promised");
      m.completeFlag = PrefsId(bundle, "Complete");
      m.waitTimeStartStorage = PrefsId(bundle, "WaitStart");
      // One hour in seconds; the test of the whole friend invite stays closed for 3601 to get just
      // past it.
      m.waitTime = 3600;
      m.dynamicInitialOfferActive.bundle = Ref<PrefsBundle>(bundle);
      m.dynamicInitialOfferActive.key = "OfferActive";
      m.initialInviteOffer.title = "Invite a friend";
      m.initialInviteOffer.content = "Invite one to ${gamename} for ${reward}.";
      m.initialInviteAcceptedInfo.title = "Thank you";
      m.secondDayVerification.title = "Did your friend join?";
      m.friendIniviteNotDoneYet.title = "No hurry";
      m.friendInivitedSuccess.title = "Thanks";
      m.friendInivitedSuccess.content = "Here is ${reward}.";
      m.inviteReward = CurrencyValue(coins, 70);
      if (configureFriends) configureFriends(m);
    });
  }
  // The three frames let the old launch finish its pending work. The engine is then destroyed
  // explicitly, because assigning a new one in launch() would build it while the old one still
  // existed. The clock moves in between, so the time passes while no game is running.
  void relaunch(double closedSeconds = 0) {
    frames(3);
    engine_.reset();
    clock.advance(closedSeconds);
    launch();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->step();
  }
  float coinAmount() const { return coins->amount; }
  // The shown box's final title and content, or "none"; then it is closed with OK.
  std::string takeBox(MessageBox::Result answer = MessageBox::Result::OK) {
    // A message requested just before this call needs a frame to reach the box.
    frames(1);
    const auto& v = box->_shownView();
    if (!v) return "none";
    // Built before any button is pressed, because v refers to the box's own view, which closing
    // changes.
    std::string s = v->getFinalTitle() + ": " + v->getFinalContent();
    // OK is only the default answer: CUSTOM1 presses the first custom button, and any other result
    // cancels.
    if (answer == MessageBox::Result::OK)
      box->OnOkPressed();
    else if (answer == MessageBox::Result::CUSTOM1)
      box->OnCustomButtonPressed(0);
    else
      box->OnCancelPressed();
    // Lets the closing take effect, so the next call sees the following message or "none".
    frames(1);
    return s;
  }

  // Declared before engine_, which keeps its address. Members are destroyed in reverse order, so
  // the clock outlives the engine.
  MovedClock clock;
  // Never cleared by the fixture, so the events of all launches in one test add up.
  RecordingAnalytics analytics;
  std::unique_ptr<LocalSystemInfo> system;
  std::vector<std::string> opened;
  bool openSucceeds = true;
  // Read only while launching: a change takes effect at the next relaunch(), as with the two
  // configure hooks below.
  Version::Mode mode = Version::Mode::PRODUCTION;
  std::function<void(ReferralInviteManager&)> configureReferral;
  std::function<void(FriendInviteManager&)> configureFriends;
  std::unique_ptr<Engine> engine_;
  // This and the pointers below belong to the current engine and are set again by launch().
  PrefsBundle* bundle = nullptr;
  Currency* coins = nullptr;
  MessageBox* box = nullptr;
  ReferralInviteManager* referral = nullptr;
  FriendInviteManager* friends = nullptr;
};

TEST_F(ReferralTest, EachReferredInstallPaysOnceUpToTheCap) {
  referral->gotReferredInstall("a");
  EXPECT_EQ(coinAmount(), 100);
  EXPECT_EQ(takeBox(), "A friend joined: You get 100 coins.") << "the message shows what was paid";
  // The same install reported again, also after a restart, pays nothing and is not counted.
  referral->gotReferredInstall("a");
  // The repeat before this line is refused in the running game, the one after it from what was
  // stored. The balance of 100 checked next has also come back from storage.
  relaunch();
  referral->gotReferredInstall("a");
  EXPECT_EQ(coinAmount(), 100);
  EXPECT_EQ(referral->getAmountOfInstalls(), 1);
  EXPECT_EQ(takeBox(), "none");
  // An install without an id is refused.
  referral->gotReferredInstall("");
  EXPECT_EQ(referral->getAmountOfInstalls(), 1);
  // With "a" these make five installs at 100 coins each, hence the 500 below. Each message is
  // closed at once, so that the last takeBox() can only see one caused by "f". The cap of five is
  // the manager's own default, as the fixture sets none.
  for (const char* id : {"b", "c", "d", "e"}) {
    referral->gotReferredInstall(id);
    takeBox();
  }
  EXPECT_EQ(coinAmount(), 500);
  EXPECT_TRUE(referral->hasMaxInstalls());
  // The sixth is counted and pays nothing: the cap is enforced.
  referral->gotReferredInstall("f");
  EXPECT_EQ(referral->getAmountOfInstalls(), 6);
  EXPECT_EQ(coinAmount(), 500);
  EXPECT_EQ(takeBox(), "none");
}

TEST_F(ReferralTest, TheInvitedPlayersRewardIsPaidOnce) {
  referral->wasInstalledFromReference();
  EXPECT_EQ(takeBox(), "Welcome: You get 50 coins.");
  EXPECT_EQ(coinAmount(), 50);
  // Tried twice more, once in the same launch and once after a restart, so both the running state
  // and the stored flag are tested.
  referral->wasInstalledFromReference();
  relaunch();
  referral->wasInstalledFromReference();
  EXPECT_EQ(coinAmount(), 50);
  EXPECT_EQ(takeBox(), "none");
}

TEST_F(ReferralTest, RewardsThatAreNoPositiveAmountPayNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each value needs its own guard: -100 would take coins away, NaN makes every ordered comparison
  // false and so slips past a check such as amount <= 0, and infinity is greater than zero.
  for (float amount : {0.0f, -100.0f, nan, std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(amount);
    // The amount is captured by value and reaches the managers only through the relaunch below.
    configureReferral = [amount](ReferralInviteManager& m) {
      m.referredInstallReward.amount = amount;
      m.installedFromReferenceReward.amount = amount;
    };
    // Without this, "a" could be refused because an earlier case had marked it, and not because of
    // its amount.
    Prefs::deleteAll();
    relaunch();
    referral->gotReferredInstall("a");
    referral->wasInstalledFromReference();
    EXPECT_EQ(coinAmount(), 0);
    EXPECT_EQ(takeBox(), "none");
    // Not paid, so a mended reward can still be paid later.
    EXPECT_FALSE(referral->rewardGiven("installedFromReference"));
  }
}

TEST_F(ReferralTest, ProgressAndVisibility) {
  struct Case {
    int installs, cap;
    // The values fit 0.05 + 0.95 * installs / cap, held at 1: 2 of 5 gives 0.05 + 0.38 = 0.43, and
    // 7 of 5 would give 1.38 and so shows 1. A cap of zero counts as full, with no division. The
    // text is not held and keeps "7/5".
    float slider;
    const char* text;
  } cases[] = {{0, 5, 0.05f, "0/5"}, {2, 5, 0.43f, "2/5"}, {5, 5, 1.0f, "5/5"}, {7, 5, 1.0f, "7/5"}, {3, 0, 1.0f, "3/0"}};
  GameObject* root = GameObject::create("Dialog");
  root->setActive(false);
  auto* dialog = make<ReferralInviteDialog>("View", [&](ReferralInviteDialog& d) {
    d.root = Ref<GameObject>(root);
    d.installAmountSlider = Ref<Slider>(GameObject::create("Slider")->addComponent<Slider>());
    d.installAmountText = Ref<Text>(GameObject::create("Installs")->addComponent<Text>());
    d.referralSharesAmountText = Ref<Text>(GameObject::create("Shares")->addComponent<Text>());
  });
  GameObject* target = GameObject::create("Target");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The stored counter is set directly, so any count can be tried without reporting installs and
    // paying for them.
    referral->installCounter.setInt(c.installs);
    referral->maxInstallsWithReward = c.cap;
    dialog->show();
    EXPECT_TRUE(root->activeSelf());
    EXPECT_NEAR(dialog->installAmountSlider->value(), c.slider, 1e-5);
    EXPECT_EQ(dialog->installAmountText->text(), c.text);
    for (bool active : {true, false})
      for (bool hideAfterMax : {true, false}) {
        referral->remoteActive.setBool(active);
        GameObject* holder = GameObject::create("Visibility");
        // Kept inactive while the component is added, so its target and switch are set before
        // activation makes it act.
        holder->setActive(false);
        auto* v = holder->addComponent<ReferralInviteVisibility>();
        v->target = Ref<GameObject>(target);
        v->hideAfterMaxRewards = hideAfterMax;
        holder->setActive(true);
        // The cap counts as reached at equality, so 5 of 5 already hides the target, and so does 3
        // of 0. With hideAfterMax off only the remote switch decides.
        EXPECT_EQ(target->activeSelf(), active && !(hideAfterMax && c.installs >= c.cap))
            << "active " << active << ", hide after max " << hideAfterMax;
      }
  }
  // One event for each show(), and there are five cases.
  EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), "ReferralInviteDialog"), 5);
}

TEST_F(ReferralTest, AnInviteCountsAsSentOnlyWhenItLeft) {
  referral->shareInvite();
  EXPECT_EQ(opened, std::vector<std::string>{"mailto:?subject=Tumblewisp"});
  EXPECT_EQ(referral->getAmountOfReferralInivitesSent(), 1);
  // The launcher still gets the second address but reports failure, so the count must stay at 1.
  openSucceeds = false;
  referral->shareInvite();
  EXPECT_EQ(referral->getAmountOfReferralInivitesSent(), 1);
  relaunch();
  EXPECT_EQ(referral->getAmountOfReferralInivitesSent(), 1);
}

TEST_F(ReferralTest, TheFriendInviteFromOfferToReward) {
  GameObject* roots[4];
  const char* names[4] = {"NotPromised", "Promised", "Confirm", "Invited"};
  // Has to be called again after each relaunch, because the four roots and the status component
  // die with the old engine.
  auto makeStatus = [&] {
    for (int i = 0; i < 4; ++i) roots[i] = GameObject::create(names[i]);
    return make<ActiveBasedOnFriendInviteStatus>("Status", [&](ActiveBasedOnFriendInviteStatus& s) {
      s.notPromisedRoot = Ref<GameObject>(roots[0]);
      s.promisedRoot = Ref<GameObject>(roots[1]);
      s.confirmRoot = Ref<GameObject>(roots[2]);
      s.invitedRoot = Ref<GameObject>(roots[3]);
    });
  };
  // Joins the names of all active roots, so two shown at once fail the comparison just as a wrong
  // one does.
  auto shown = [&] {
    std::string s;
    for (int i = 0; i < 4; ++i)
      if (roots[i]->activeSelf()) s += names[i];
    return s;
  };
  auto* status = makeStatus();
  EXPECT_EQ(shown(), "NotPromised");
  friends->showOffer();
  // Declined: nothing changes.
  EXPECT_EQ(takeBox(MessageBox::Result::CANCEL), "Invite a friend: Invite one to Tumblewisp for 70 coins.");
  // The answer is given to the manager by a direct call, so this step does not rest on which
  // button closed the box.
  friends->userPromisedToInvite(MessageBox::Result::CANCEL);
  EXPECT_FALSE(friends->isPromised());
  // CUSTOM1 counts as a promise, like OK.
  friends->userPromisedToInvite(MessageBox::Result::CUSTOM1);
  EXPECT_TRUE(friends->isPromised());
  EXPECT_EQ(takeBox(), "Thank you: ");
  // Within one launch the status is refreshed before it is read. After a relaunch the newly made
  // one shows the right root without this call.
  status->Refresh();
  EXPECT_EQ(shown(), "Promised");
  // Before the waiting time is over the verification still opens; a "not yet" keeps it promised.
  friends->showOffer();
  EXPECT_EQ(takeBox(MessageBox::Result::CANCEL), "Did your friend join?: ");
  friends->userVerifiedInvite(MessageBox::Result::CANCEL);
  EXPECT_EQ(takeBox(), "No hurry: ");
  EXPECT_FALSE(friends->isComplete());
  // One second more than the waiting time of 3600. The start was stored with the promise, so the
  // wait runs on while the game is closed.
  relaunch(3601);
  status = makeStatus();
  EXPECT_TRUE(friends->isWaitTimeOver());
  EXPECT_EQ(shown(), "Confirm");
  friends->userVerifiedInvite(MessageBox::Result::OK);
  EXPECT_EQ(coinAmount(), 70);
  EXPECT_EQ(takeBox(), "Thanks: Here is 70 coins.");
  // A second yes (a box queued twice) pays nothing; after completion nothing opens.
  friends->userVerifiedInvite(MessageBox::Result::OK);
  friends->showOffer();
  EXPECT_EQ(coinAmount(), 70);
  EXPECT_EQ(takeBox(), "none");
  relaunch();
  status = makeStatus();
  EXPECT_EQ(shown(), "Invited");
  // Each step is recorded once over all three launches: declined answers, the second yes and the
  // offer after completion add nothing.
  const std::vector<std::string> expected{"FriendInviteManager_prompted", "FriendInviteManager_promised",
                                          "FriendInviteManager_verificationPrompted", "FriendInviteManager_completed"};
  std::vector<std::string> invites;
  for (const std::string& e : analytics.events)
    if (e.starts_with("FriendInviteManager_")) invites.push_back(e);
  EXPECT_EQ(invites, expected);
}

TEST_F(ReferralTest, TheWaitingTimeNeedsItsStartAndDebugOnlyInDebugBuilds) {
  // Setting the flag directly skips the real promise, so no start of the waiting time is stored.
  friends->promisedFlag.setBool(true);
  friends->promisedFlag.setAsChanged();
  EXPECT_FALSE(friends->isWaitTimeOver()) << "no stored start";
  friends->debug = true;
  EXPECT_FALSE(friends->isWaitTimeOver()) << "debug is a developer switch";
  mode = Version::Mode::DEBUG;
  // The debug switch set above belongs to a manager the relaunch destroys, so the hook sets it
  // again. There is still no stored start, so only debug in a DEBUG build can end the wait here.
  configureFriends = [](FriendInviteManager& m) { m.debug = true; };
  relaunch();
  EXPECT_TRUE(friends->isWaitTimeOver());
}

TEST_F(ReferralTest, TheAutomaticOfferFollowsItsSwitchesAndLimit) {
  struct Case {
    const char* name;
    bool autoOffer, promised, offerActive;
    // Each later case turns one condition of the first against the offer, so a failure points to
    // the switch that was ignored.
    bool opens;
  } cases[] = {
      {"all on", true, false, true, true},
      {"auto offer off", false, false, true, false},
      {"promised already", true, true, true, false},
      {"offer switched off", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::deleteAll();
    // The hook holds a reference to c, so it may only run within this pass of the loop, as the
    // relaunch below does.
    configureFriends = [&](FriendInviteManager& m) { m.autoOffer = c.autoOffer; };
    relaunch();
    // The stored switches are set after the launch, so the offer is asked for by hand once they
    // are in place.
    friends->promisedFlag.setBool(c.promised);
    friends->dynamicInitialOfferActive.setBool(c.offerActive);
    friends->autoOfferIfNeeded();
    EXPECT_EQ(takeBox(MessageBox::Result::CANCEL) != "none", c.opens);
  }
}

}  // namespace
