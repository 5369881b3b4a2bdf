// Sale campaigns: which campaign is due, its timer in the timer store and the store's package
// multiplier while it runs, its end by the timer or by a purchase (the timer leaving the store
// with it), a stored id that names no campaign, the next campaign, the device notifications
// installed when the app goes to the background, and the banners.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "economy/displays/TimerDisplay.h"
#include "economy/store/cash/CashCampaignBanner.h"
#include "economy/store/cash/CashCampaigns.h"
#include "economy/store/cash/CashStorefront.h"
#include "economy/store/cash/CurrencyStoreProduct.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/LocalNotificationService.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "framework/data/PrefsBundle.h"
#include "framework/time/Timers.h"
#include "services/Analytics.h"
#include "ui/NotificationDelivery.h"
#include "contracts/PlayStatistics.h"
#include "contracts/Run.h"
#include "support/ScopedContract.h"

using namespace engine;
using LimitType = GameplayStatLimitter::LimitType;

namespace {

// Play statistics whose time since the first run the test sets; limiter states kept by id.
struct Stats : contracts::PlayStatistics {
  // Seconds since the first run, which the campaigns' activation times are measured against.
  // pass() moves it together with the clock.
  double sinceFirstRun = 0;
  // Last time and number of uses by limit id. The map lives in the fixture and not in the engine,
  // so limiter states outlast a relaunch as stored ones would.
  std::map<std::string, std::pair<float, int32_t>> limits;
  float _totalUseTime() override { return 0; }
  float _totalGameplayTime() const override { return 0; }
  int32_t _totalGameplays() const override { return 0; }
  int32_t _totalSessions() const override { return 0; }
  double _realtimeSinceFirstRun() const override { return sinceFirstRun; }
  bool recorded() const override { return true; }
  // An id not saved before leaves the limiter as it is, and the load still reports success.
  bool loadLimit(GameplayStatLimitter& l) override {
    if (auto it = limits.find(l.limitId); it != limits.end()) std::tie(l.lastTime, l.repeatedTimes) = it->second;
    return true;
  }
  bool saveLimit(const GameplayStatLimitter& l) override {
    limits[l.limitId] = {l.lastTime, l.repeatedTimes};
    return true;
  }
};

// A run that is going on or not, as the test says.
struct RunStandIn : contracts::Run {
  // True holds a campaign's start message back.
  bool running = false;
  bool inGame() const override { return running; }
  const JSONParamizer* gameplayResults() const override { return nullptr; }
  bool runFailed() const override { return false; }
  void requestAutoContinue() override {}
  void shieldOnNextGameplayStart() override {}
  void showHudDisplay(std::string_view) override {}
  Commodity* primaryCurrency(bool) const override { return nullptr; }
};

// Flattens each event into one line of text, such as "CashCampaignStarted name=Sale a", so that
// tests can compare whole events as strings. The parameters keep the order in which the container
// yields them.
struct Events : AnalyticsService {
  std::vector<std::string> sent;  // "name key=value ..."
  void sendEvent(std::string_view name, const AnalyticsParams& params) override {
    std::string line(name);
    for (const auto& [k, v] : params) line += " " + k + "=" + v;
    sent.push_back(line);
  }
  void setEnabled(bool) override {}
  bool enabled() const override { return true; }
};

// Records what would be scheduled on the device. cancelAll does nothing, so entries pile up until
// a test clears the list.
struct Device : LocalNotificationService {
  std::vector<Notification> scheduled;
  // Permission is granted within the call, so scheduling never has to wait for an answer.
  void requestPermission(std::function<void(bool)> answer) override { answer(true); }
  int schedule(const Notification& n) override {
    scheduled.push_back(n);
    // The size after the append serves as the notification's id, so ids count up from 1 and start
    // over when a test clears the list.
    return int(scheduled.size());
  }
  void cancelAll() override {}
  std::vector<PendingNotification> pending() const override { return {}; }
};

// A campaign due once, firstTime seconds after the first run, lasting duration seconds. Its name
// and its notification texts derive from the id, so expected strings can be written down directly.
CashCampaigns::Campaign campaign(const char* id, float firstTime, float duration, int multiplier = 2) {
  CashCampaigns::Campaign c;
  c.id = id;
  c.name = std::string("Sale ") + id;
  c.shortName = id;
  // uses() builds the same "campaign_" key to look up how often the limiter fired.
  c.activationTime.limitId = std::string("campaign_") + id;
  c.activationTime.limitType = LimitType::SINCE_FIRSTRUN;
  c.activationTime.firstTimeLimit = firstTime;
  c.activationTime.onlyOnce = true;
  c.duration = duration;
  c.packageSizeMultiplicator = multiplier;
  c.startNotify = NotificationContent(id, std::string("Sale ") + id + " begins");
  c.endingNotify = NotificationContent(id, std::string("Sale ") + id + " ends soon");
  return c;
}

class CampaignsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The launch reads stored values, so leftovers of another test have to go before it.
    Prefs::deleteAll();
    // The services are in place before the launch creates the components that use them.
    Services::install(ServiceSet{.analytics = &events, .notifications = &device});
    launch();
  }
  void TearDown() override {
    // The engine goes first, while its services still exist, and the preferences last, so that
    // values stored during the shutdown are removed too.
    engine_.reset();
    Services::install({});
    Prefs::deleteAll();
  }

  // One launch over the stored preferences: timers, the store's bundle, an empty cash store.
  void launch() {
    engine_ = std::make_unique<Engine>(&clock);
    SceneManager::createScene("CampaignsTest");
    make<Analytics>("Analytics");
    // The storage name stays the same from launch to launch, which lets the timers of one launch
    // be read by the next.
    timers = make<Timers>("Timers", [](Timers& t) {
      t.storageName = "CampaignTimers";
      t.readOnAwake = true;
    });
    bundle = make<PrefsBundle>("Store", [](PrefsBundle& b) { b.storageName = "CampaignStore"; });
    store = make<CashStorefront>("Cash");
    delivery = make<NotificationDelivery>("Notifications");
  }
  void relaunch() {
    // Without this reset, the assignment in launch() would construct the new engine while the old
    // one was still alive.
    engine_.reset();
    launch();
  }
  // The campaigns over the store, started in the next frame.
  CashCampaigns* makeCampaigns(std::vector<CashCampaigns::Campaign> list, bool checkAtStart = true,
                               std::function<void(CashCampaigns&)> configure = {}) {
    // The running campaign, the completed ones and the timer link are stored under separate keys
    // of one bundle. The test's own configure runs last and can override what is set here.
    auto* c = make<CashCampaigns>("Campaigns", [&](CashCampaigns& cc) {
      cc.activeCampaignPrefsId = PrefsId(bundle, "ActiveCampaign");
      cc.completedCampaignsPrefsId = PrefsId(bundle, "CompletedCampaigns");
      cc.timerPrefsId = PrefsId(bundle, "CampaignTimer");
      cc.storefront = Ref<CashStorefront>(store);
      cc.campaigns = std::move(list);
      cc.checkStartsAtStart = checkAtStart;
      if (configure) configure(cc);
    });
    // Registers the campaigns as a source of notifications, then runs the frame in which they
    // start. Anything the start check depends on, such as sinceFirstRun, must therefore be set
    // before makeCampaigns is called.
    delivery->providers.push_back(Ref<GameObject>(c->gameObject()));
    frames(1);
    return c;
  }
  // The object stays inactive while the component is added and configured, so its fields are
  // already filled in when the object becomes active.
  template <class T>
  T* make(const std::string& name, const std::function<void(T&)>& configure = {}, GameObject* parent = nullptr) {
    GameObject* g = GameObject::create(name, parent);
    g->setActive(false);
    T* c = g->addComponent<T>();
    if (configure) configure(*c);
    g->setActive(true);
    return c;
  }
  // Steps the engine without touching sinceFirstRun; use pass() where campaign time has to move.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->step();
  }
  // Real seconds pass: the device clock and the time since the first run.
  void pass(double seconds) {
    // Both times jump before the single step, so that frame sees the full distance at once.
    clock.advance(seconds);
    stats.sinceFirstRun += seconds;
    frames(1);
  }
  // Reads the stored id and not the component's own view, so it also tells what a restart would
  // find.
  std::string active() const { return PrefsId(bundle, "ActiveCampaign").getString(""); }
  // Looks for the timer's key in the stored link object, which shows whether the campaign still
  // holds on to a timer.
  bool timerLinked() const { return PrefsId(bundle, "CampaignTimer").getOrCreateJSONObject().has("CashCampaignDuration_TimerID"); }
  // Indexing adds a zero entry for an id never saved, so an untouched campaign reports 0 uses.
  int32_t uses(const char* id) { return stats.limits[std::string("campaign_") + id].second; }
  bool sent(const std::string& line) const { return std::find(events.sent.begin(), events.sent.end(), line) != events.sent.end(); }

  // Each step lasts a sixtieth of a second from a fixed starting time, so results do not depend on
  // when the tests run.
  VirtualClock clock{1.0 / 60.0, std::chrono::system_clock::time_point(std::chrono::seconds(1773179400))};
  Stats stats;
  // Declared after the statistics it points to, so it is withdrawn before they are destroyed.
  ScopedContract<contracts::PlayStatistics> statistics{&stats};
  RunStandIn run;
  ScopedContract<contracts::Run> runContract{&run};
  Events events;
  Device device;
  std::unique_ptr<Engine> engine_;
  Timers* timers = nullptr;
  PrefsBundle* bundle = nullptr;
  CashStorefront* store = nullptr;
  NotificationDelivery* delivery = nullptr;
};

// The third case runs from 0 to 100 s but is first seen at 500 s: it is skipped with a log line,
// yet its use is counted. The disabled one and the one not yet due use up nothing.
TEST_F(CampaignsTest, TheFirstDueCampaignStartsAndTheOthersAreSkippedAsTheyShould) {
  struct Case {
    const char* name;
    bool enabled;
    float firstTime;
    double sinceFirstRun;
    bool started;
    bool overLine;
    int32_t uses;
  };
  const Case cases[] = {
      {"disabled", false, 0, 10, false, false, 0},
      {"limited: not yet", true, 100, 50, false, false, 0},
      {"its window passed while closed", true, 0, 500, false, true, 1},
      {"due", true, 0, 10, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::deleteAll();
    // Assigning a new value keeps the object's address, so the installed contract still points at
    // it.
    stats = Stats();
    events.sent.clear();
    relaunch();
    // Set before makeCampaigns, whose first frame already decides whether the campaign is due.
    stats.sinceFirstRun = c.sinceFirstRun;
    CashCampaigns::Campaign a = campaign("a", c.firstTime, 100);
    a.enabled = c.enabled;
    // Capturing begins before the campaigns exist, so the line about a skipped campaign is not
    // missed.
    LogCapture log;
    CashCampaigns* campaigns = makeCampaigns({a});
    EXPECT_EQ(active(), c.started ? "a" : "");
    EXPECT_EQ(log.contains("Campaign Sale a is already over, skipping it..."), c.overLine);
    EXPECT_EQ(uses("a"), c.uses);
    EXPECT_EQ(store->packageSizeMultiplicator, c.started ? 2 : 1);
    EXPECT_EQ(sent("CashCampaignStarted name=Sale a"), c.started);
    EXPECT_EQ(timerLinked(), c.started);
    EXPECT_FALSE(log.contains("is not shown")) << "a campaign without a start message opens no empty box";
    if (c.started) {
      ASSERT_TRUE(campaigns->durationTimer);
      EXPECT_FLOAT_EQ(campaigns->durationTimer->_duration(), 100);
    }
  }
}

TEST_F(CampaignsTest, OnlyOneCampaignRunsAtATime) {
  stats.sinceFirstRun = 10;
  // At 10 s the 5 s window of "over" has passed, so "a" is the first one due. "b" is due as well
  // but has to keep its use for later.
  CashCampaigns* campaigns = makeCampaigns({campaign("over", 0, 5), campaign("a", 0, 100), campaign("b", 0, 100, 3)});
  EXPECT_EQ(active(), "a") << "the walk goes on past a skipped one and stops at the first due";
  EXPECT_EQ(uses("b"), 0);
  auto timer = campaigns->durationTimer;
  // Repeats the check by hand. The same timer object afterwards shows that the running campaign
  // was not restarted.
  campaigns->checkCampaignStarts();
  EXPECT_EQ(active(), "a");
  EXPECT_EQ(campaigns->durationTimer, timer);
  EXPECT_EQ(uses("b"), 0) << "nothing starts while a campaign runs";
  EXPECT_EQ(std::count_if(events.sent.begin(), events.sent.end(),
                          [](const std::string& e) { return e.starts_with("CashCampaignStarted"); }),
            1);
}

TEST_F(CampaignsTest, TheTimerEndsTheCampaignAndTheStoreIsPlainAgain) {
  CashCampaigns* campaigns = makeCampaigns({campaign("a", 0, 100, 3)});
  ASSERT_EQ(store->packageSizeMultiplicator, 3);
  // 60 s lie within the 100 s duration; the next 41 s bring the total to 101 and end it.
  pass(60);
  EXPECT_EQ(active(), "a");
  pass(41);
  EXPECT_EQ(active(), "");
  EXPECT_EQ(store->packageSizeMultiplicator, 1);
  EXPECT_TRUE(sent("CashCampaignEnded name=Sale a"));
  // The end has to clear the component's timer, the timer store and the stored link; one left
  // behind could be picked up by a later campaign.
  EXPECT_FALSE(campaigns->durationTimer);
  EXPECT_TRUE(timers->items.empty());
  EXPECT_FALSE(timerLinked());
}

// A package bought in a campaign is reported with its multiplier; a campaign set to close after
// a purchase ends there, its timer out of the store.
TEST_F(CampaignsTest, APurchaseIsReportedAndEndsACampaignThatClosesAfterIt) {
  for (bool closes : {false, true}) {
    SCOPED_TRACE(closes ? "closes after a purchase" : "runs on");
    Prefs::deleteAll();
    stats = Stats();
    events.sent.clear();
    relaunch();
    // The pack hangs under the store's object. Its price id is the one passed to userPurchased and
    // the one expected in the event.
    auto* pack = make<CurrencyStoreProduct>("pack", [](CurrencyStoreProduct& p) {
      p.cashPrice.amount = 0.99f;
      p.cashPrice.id = "coins_small";
      p.packageAmount.amount = 100;
    }, store->gameObject());
    CashCampaigns::Campaign a = campaign("a", 0, 7200, 2);
    a.closeAfterPurchase = closes;
    CashCampaigns* campaigns = makeCampaigns({a});
    // The campaigns already know the store; this link in the other direction lets the store pass
    // its purchases on to them.
    store->campaigns = Ref<CashCampaigns>(campaigns);
    ASSERT_EQ(pack->_multiplication(), 2);
    store->userPurchased("coins_small");
    EXPECT_TRUE(sent("Campaign IAP Purchase name=Sale a multiplication=2 id=coins_small"));
    EXPECT_EQ(active(), closes ? "" : "a");
    // The pack's multiplier follows the campaign: 2 while it runs and 1 again once the purchase
    // has closed it.
    EXPECT_EQ(pack->_multiplication(), closes ? 1 : 2);
    EXPECT_EQ(timers->items.size(), closes ? 0u : 1u);
    EXPECT_EQ(timerLinked(), !closes);
  }
  // The loop's last round closed its campaign, so this purchase happens with none active.
  events.sent.clear();
  store->userPurchased("coins_small");
  EXPECT_TRUE(events.sent.empty()) << "outside a campaign a purchase is not one of it";
}

// The old countdown never serves the next campaign: it starts its own, of its own length, and
// the time the old one would have ended at ends nothing.
TEST_F(CampaignsTest, ALaterCampaignTakesNoOldTimerOver) {
  CashCampaigns::Campaign a = campaign("a", 0, 100);
  a.closeAfterPurchase = true;
  CashCampaigns* campaigns = makeCampaigns({a, campaign("b", 0, 1000)});
  // Hands the purchase straight to the campaigns, without the store, to close "a" at once.
  campaigns->userPurchased(make<CurrencyStoreProduct>("pack"));
  ASSERT_EQ(active(), "");
  pass(10);
  campaigns->checkCampaignStarts();
  ASSERT_EQ(active(), "b");
  ASSERT_TRUE(campaigns->durationTimer);
  EXPECT_NEAR(campaigns->durationTimer->_secsLeft(), 1000, 0.1);
  EXPECT_EQ(timers->items.size(), 1u);
  // About 110 s have passed since "a" began, beyond the 100 s its timer would have run, but "b"
  // has used just 100 of its 1000 s.
  pass(100);
  EXPECT_EQ(active(), "b") << "where the old timer would have ended";
  // Brings "b" to 1001 s, just past its own end.
  pass(901);
  EXPECT_EQ(active(), "");
}

TEST_F(CampaignsTest, ACampaignAndItsTimerSurviveARestart) {
  CashCampaigns* campaigns = makeCampaigns({campaign("a", 0, 7200)});
  // The timer's id is kept as text, because the timer object itself does not outlive the relaunch.
  const std::string id = campaigns->durationTimer->_id();
  pass(1000);
  // Steps on before the restart, since the new launch knows just what has been stored.
  frames(2);
  relaunch();
  campaigns = makeCampaigns({campaign("a", 0, 7200)});
  frames(12);  // past the frame at which unclaimed timers are dropped
  EXPECT_EQ(active(), "a");
  ASSERT_TRUE(campaigns->durationTimer);
  EXPECT_EQ(campaigns->durationTimer->_id(), id);
  // 7200 s less the 1000 s played leave 6200, so the countdown goes on instead of starting again.
  EXPECT_NEAR(campaigns->durationTimer->_secsLeft(), 6200, 1);
  EXPECT_EQ(store->packageSizeMultiplicator, 2);
  // The start was reported in the first launch; taking the campaign up again must not report it a
  // second time.
  EXPECT_EQ(std::count_if(events.sent.begin(), events.sent.end(),
                          [](const std::string& e) { return e.starts_with("CashCampaignStarted"); }),
            1);
}

// A stored id of a campaign no longer listed would block every start for good: it is cleared
// at start, with the timer it left, and the due campaign starts.
TEST_F(CampaignsTest, AStoredIdOfNoCampaignIsClearedAtStart) {
  // The first launch leaves an active id and a timer behind. The id is copied out now, for
  // comparison after the relaunch.
  const std::string oldTimer = makeCampaigns({campaign("gone", 0, 50)})->durationTimer->_id();
  ASSERT_EQ(active(), "gone");
  frames(2);
  relaunch();
  // Capturing starts after the relaunch and before the new list is made, so the warning comes from
  // the start with the changed list.
  LogCapture log;
  CashCampaigns* campaigns = makeCampaigns({campaign("a", 0, 7200)});
  EXPECT_TRUE(log.contains(LogLevel::Warning, "CashCampaigns: the stored active campaign gone is none of the campaigns"));
  EXPECT_EQ(active(), "a");
  ASSERT_TRUE(campaigns->durationTimer);
  EXPECT_NE(campaigns->durationTimer->_id(), oldTimer) << "a timer of its own";
  // A single timer remains, and the next check makes sure it is the new campaign's.
  ASSERT_EQ(timers->items.size(), 1u) << "the old one left the store";
  EXPECT_EQ(timers->items[0], campaigns->durationTimer);
}

TEST_F(CampaignsTest, TheNextCampaignIsTheSoonestTimedOneAndTheFirstOnATie) {
  struct Case {
    const char* name;
    std::vector<CashCampaigns::Campaign> list;
    const char* next;
  };
  auto disabled = campaign("off", 100, 10);
  disabled.enabled = false;
  auto sessions = campaign("sessions", 100, 10);
  // A limit counted in sessions gives no time of day or delay to compare, so such a campaign
  // cannot be the next one.
  sessions.activationTime.limitType = LimitType::SESSIONS;
  const Case cases[] = {
      {"tie: the first in the list", {campaign("x", 3000, 10), campaign("y", 3000, 10)}, "x"},
      {"the soonest", {campaign("late", 5000, 10), campaign("soon", 2000, 10)}, "soon"},
      {"past, disabled and untimed ones are none", {campaign("past", -5, 10), disabled, sessions}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The start check is switched off, so the list is just asked and no campaign becomes active.
    CashCampaigns* campaigns = makeCampaigns(c.list, false);
    CashCampaigns::Campaign* next = campaigns->getNextStartingCampaign();
    EXPECT_EQ(next ? next->id.c_str() : "(none)", std::string(c.next ? c.next : "(none)"));
    // Removed at once, so that each case has one campaigns object in the scene.
    Object::destroyImmediate(campaigns->gameObject());
  }
}

// Going to the background: a 7200 s campaign started 1800 s ago gets only its ending reminder,
// an hour before its end; the next one gets its start and its ending reminder.
TEST_F(CampaignsTest, TheBackgroundInstallsTheCurrentEndAndTheNextStartAndEnd) {
  stats.sinceFirstRun = 1000;
  CashCampaigns* campaigns = makeCampaigns({campaign("now", 0, 7200), campaign("next", 5800, 86400)});
  ASSERT_EQ(active(), "now");
  // "now" has 5400 s left, so a reminder an hour before its end is 1800 s away. The time since the
  // first run is 2800 s, so "next" starts in 3000 s, ends in 89400 and gives its reminder at
  // 85800.
  pass(1800);
  // Drops whatever the start has scheduled, so the list holds just what going to the background
  // adds.
  device.scheduled.clear();
  engine_->setApplicationPaused(true);
  std::vector<std::string> got;
  for (const Notification& n : device.scheduled) got.push_back(n.message + " @" + std::to_string(n.delaySeconds));
  EXPECT_EQ(got, (std::vector<std::string>{"Sale now ends soon @1800", "Sale next begins @3000",
                                           "Sale next ends soon @85800"}));
  // Resumed first, so that the second pause is a change of state again.
  engine_->setApplicationPaused(false);

  // The delivery still has its reference to this object in providers; the next pause must skip it.
  Object::destroyImmediate(campaigns->gameObject());
  device.scheduled.clear();
  engine_->setApplicationPaused(true);
  EXPECT_TRUE(device.scheduled.empty()) << "a destroyed provider is off the list";
  engine_->setApplicationPaused(false);
}

TEST_F(CampaignsTest, BannersShowTheActiveCampaignAndHideAfterIt) {
  GameObject* root = GameObject::create("Banner");
  auto* headline = make<Text>("Headline", {}, root);
  auto* shortHeadline = make<Text>("Short", {}, root);
  auto* time = make<TimerDisplay>("Time", {}, root);
  // The banner sits on its own object and switches another one, so it stays active while its root
  // is hidden. The headline fills ${name} with the campaign's name, "Sale a", and the short one
  // with its short name, "a".
  auto* banner = make<CashCampaignBanner>("Holder", [&](CashCampaignBanner& b) {
    b.bannerRoot = Ref<GameObject>(root);
    b.headline = Ref<Text>(headline);
    b.shortHeadline = Ref<Text>(shortHeadline);
    b.headlineTemplate = "${name} - coins x2";
    b.shortHeadlineTemplate = "${name}!";
    b.timerDisplay = Ref<TimerDisplay>(time);
  });
  auto* bare = make<CashCampaignBanner>("Bare");  // no root: its own object
  // Hidden by hand, so that finding it active later proves that the campaign showed it.
  root->setActive(false);
  CashCampaigns* campaigns = makeCampaigns({campaign("a", 0, 100)}, true, [&](CashCampaigns& c) {
    c.banners = {Ref<CashCampaignBanner>(banner), Ref<CashCampaignBanner>(bare)};
  });
  EXPECT_TRUE(root->activeSelf());
  EXPECT_EQ(headline->text(), "Sale a - coins x2");
  EXPECT_EQ(shortHeadline->text(), "a!");
  // The display shares the campaign's own timer object, so both count the same time.
  EXPECT_EQ(time->timer, campaigns->durationTimer);
  EXPECT_TRUE(bare->gameObject()->activeSelf());
  pass(101);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_FALSE(bare->gameObject()->activeSelf());
}

// With a screen to wait for, the start message opens once that screen has been up for a
// second with no run going on; a campaign that ended meanwhile announces nothing. (No message
// box here: an opened view says so in the log.)
TEST_F(CampaignsTest, TheStartMessageWaitsForItsScreenOutsideARun) {
  const char* shown = "\"Sale a!\" is not shown";
  // Counts the log lines about the message. Each attempt to open it leaves one, so the count tells
  // both that it opened and that it did not open twice.
  auto times = [&](const LogCapture& log) {
    return std::count_if(log.lines().begin(), log.lines().end(),
                         [&](const LogCapture::Line& l) { return l.text.find(shown) != std::string::npos; });
  };
  for (bool endsFirst : {false, true}) {
    SCOPED_TRACE(endsFirst ? "ends before the screen shows" : "announced");
    Prefs::deleteAll();
    stats = Stats();
    relaunch();
    GameObject* menu = GameObject::create("Menu");
    // The screen starts hidden, so the campaign begins with its message held back.
    menu->setActive(false);
    CashCampaigns::Campaign a = campaign("a", 0, 100);
    a.startMessage.title = "Sale a!";
    LogCapture log;
    makeCampaigns({a}, true, [&](CashCampaigns& c) { c.startMessageScreen = Ref<GameObject>(menu); });
    ASSERT_EQ(active(), "a");
    // Two seconds are longer than the one-second wait, so it is the hidden screen that holds the
    // message back.
    pass(2);
    EXPECT_EQ(times(log), 0) << "the screen is not up";
    // The run begins before the screen shows, so there is no moment in which both conditions are
    // met.
    run.running = true;
    menu->setActive(true);
    pass(2);
    EXPECT_EQ(times(log), 0) << "a run goes on";
    // Together with the four seconds already passed this exceeds the 100 s duration, so the
    // campaign ends while its message is still waiting.
    if (endsFirst) pass(101);
    run.running = false;
    // Three frames are about 0.05 s, well short of the second. The two seconds the screen was up
    // during the run do not count towards it.
    frames(3);
    EXPECT_EQ(times(log), 0) << "the screen settles first";
    // Completes the second, and the frames after it give the message time to open. The campaign
    // that has ended must stay silent.
    pass(1.1);
    frames(3);
    EXPECT_EQ(times(log), endsFirst ? 0 : 1);
  }
}

}  // namespace
