/*
 * Checks timed gates on a moved clock and the fixture's timer store: when a gate is locked or
 * open, how its cooldown starts, carries over a launch, stops or is sped up, and which notices it
 * schedules. Gates come mostly from gate(), which configures the component before it wakes, lists
 * it with the notification delivery and steps a frame so that it has started. The table-driven
 * tests build a gate for each case and destroy it at the end, so that cases do not meet. The last
 * tests cover the components that follow a gate or a delay, and the limited gate, which is open
 * only while its timer runs.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TimedFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Registry.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "framework/core/NotificationContent.h"
#include "framework/data/JSONIO.h"
#include "progression/sweepstakes/Sweepstake.h"
#include "progression/timed/TimedAccess.h"
#include "progression/timed/TimedAccessActivator.h"
#include "progression/timed/TimedAccessLimited.h"
#include "progression/timed/TimedActivation.h"
#include "services/Analytics.h"

using namespace engine;

// Coins whose payment takes a while: the test's clock moves while they are taken.
class SlowCoins : public Commodity {
  TW_CLASS(SlowCoins, Commodity)
public:
  // Run at the start of each payment; left empty, the payment takes no time.
  std::function<void()> whilePaying;
  bool dec(float amount, bool triggerDialogs, const std::string& placement = {},
           Action callAfterPurchase = {}) override {
    // Comes before the base class takes the coins, so the clock has already moved when the payment
    // returns to the gate.
    if (whilePaying) whilePaying();
    return Commodity::dec(amount, triggerDialogs, placement, std::move(callAfterPurchase));
  }
};
TW_REGISTER(SlowCoins) {}

namespace timedtest {

namespace {
constexpr float HOUR = 3600;
}

// Builders for gates, limiters, notices and a sweepstake, shared by the tests below.
class TimedAccessTest : public TimedTest {
protected:
  // A gate of an hour's cooldown stored under the key, started, among the delivery's providers.
  TimedAccess* gate(const std::string& key, const std::function<void(TimedAccess&)>& configure = {}) {
    TimedAccess* g = make<TimedAccess>("Gate " + key, [&](TimedAccess& a) {
      a.prefsId = PrefsId(bundle, key);
      a.accessTimerTemplate.duration = HOUR;
      // Runs last, so a test can replace the key or the duration set above.
      if (configure) configure(a);
    });
    delivery->providers.push_back(Ref<GameObject>(g->gameObject()));
    // make() steps no frame itself; this one lets the gate start before the test uses it.
    frames(1);
    return g;
  }
  // A limiter that holds until three runs were played (none are).
  static GameplayStatLimitter closedLimiter() {
    GameplayStatLimitter l;
    l.limitId = "FreeChestAfterRuns";
    l.limitType = GameplayStatLimitter::LimitType::GAMEPLAYS;
    l.firstTimeLimit = 3;
    return l;
  }
  // A sweepstake with one coin prize, or with none.
  Sweepstake* wheel(bool withPrize) {
    return make<Sweepstake>("Wheel", [&](Sweepstake& s) {
      // Returning here leaves the selector without a prize, the state that lockIfSweepstakeEmpty
      // reacts to.
      if (!withPrize) return;
      auto prize = std::make_shared<AutoCommodityValue>(coins, 20);
      prize->autoAdjust = false;
      s.winContainerSelector.addAutoValues.push_back(std::make_shared<AutoCommodityValueContainer>(prize));
    });
  }
  // A limiter that allows one use, then holds for good.
  static GameplayStatLimitter oneUseLimiter() {
    GameplayStatLimitter l;
    l.limitId = "OneFreeBoost";
    l.limitType = GameplayStatLimitter::LimitType::GAMEPLAYS;
    l.maxRepeats = 1;
    return l;
  }
  // The title is what tells the notices apart in the recorded list; the body is the same for all.
  static std::shared_ptr<NotificationContent> notice(const std::string& title) {
    return std::make_shared<NotificationContent>(title, "A free chest is waiting");
  }
};

TEST_F(TimedAccessTest, LockAndAccessFollowTheGatesState) {
  struct Case {
    const char* name;
    // Applied while the gate is still asleep, so these settings are in place when it wakes.
    std::function<void(TimedAccess&)> configure;
    // Applied once the gate has started; empty when the case needs no further step.
    std::function<void(TimedAccess&)> then;
    // Two separate answers: a gate that is cooling down is not locked, yet it gives no access.
    bool locked, access;
  };
  const Case cases[] = {
      {"open", {}, {}, false, true},
      {"cooling down", {}, [](TimedAccess& g) { g.startTiming(); }, false, false},
      {"ended", {}, [](TimedAccess& g) {
         g.startTiming();
         g.CheatSkipTimer();
       }, false, true},
      {"inactive object", {}, [](TimedAccess& g) { g.gameObject()->setActive(false); }, true, false},
      {"usage limit", [](TimedAccess& g) { g.lockedLimit = closedLimiter(); }, {}, true, false},
      {"usage limit in debug", [](TimedAccess& g) {
         // The same limiter that locks the case before; debugTimer makes the gate pass over it.
         g.lockedLimit = closedLimiter();
         g.debugTimer = true;
       }, {}, false, true},
      {"empty sweepstake", [this](TimedAccess& g) { g.lockIfSweepstakeEmpty = Ref<Sweepstake>(wheel(false)); }, {},
       true, false},
      {"sweepstake with prizes", [this](TimedAccess& g) { g.lockIfSweepstakeEmpty = Ref<Sweepstake>(wheel(true)); },
       {}, false, true},
      {"empty sweepstake in debug", [this](TimedAccess& g) {
         g.lockIfSweepstakeEmpty = Ref<Sweepstake>(wheel(false));
         g.debugTimer = true;
       }, {}, false, true},
      {"never started timer", {}, [this](TimedAccess& g) {
         // Puts a timer in the store by hand and writes its id where the gate looks for its own.
         // The gate then holds a timer, but as that timer was never started, access stays open.
         auto idle = std::make_shared<Timer>(HOUR, nullptr, Timer::Type::ONCE, 0);
         timers->items.push_back(idle);
         g.prefsId.getOrCreateJSONObject().set("TimedAccess_TimerID", JSONNode(idle->_id()));
         g.startTiming();  // claims the idle timer and keeps it
         // A failed ASSERT_EQ returns from this lambda only, so the lock and access checks below
         // still run.
         ASSERT_EQ(g._accessTimer(), idle.get());
       }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's name is also the storage key, so no case reads the timer id stored by another.
    TimedAccess* g = gate(c.name, c.configure);
    if (c.then) c.then(*g);
    EXPECT_EQ(g->isLocked(), c.locked);
    EXPECT_EQ(g->hasAccess(), c.access);
    Object::destroyImmediate(g->gameObject());
  }
}

TEST_F(TimedAccessTest, StartTimingNeverRestartsAndTheNextLaunchClaimsTheCooldown) {
  TimedAccess* g = gate("FreeChest");
  g->startTiming();
  ASSERT_TRUE(g->_accessTimer());
  // Kept to tell later whether the gate still has this timer or has been given a new one.
  const std::string id = g->_accessTimer()->_id();
  clock.advance(100);
  frames(1);
  g->startTiming();
  EXPECT_EQ(g->_accessTimer()->_id(), id);
  EXPECT_NEAR(g->_accessTimer()->_secsLeft(), HOUR - 100, 1) << "the running cooldown goes on";
  EXPECT_EQ(timers->items.size(), 1u);

  // The store drops unclaimed timers at frame 10: the gate claims its own at start.
  relaunch(1000);
  // The old pointer went with the old engine. The same key leads the new gate to the stored timer
  // id.
  g = gate("FreeChest");
  // Goes past frame 10, so a timer the gate had not claimed would be gone by the checks below.
  frames(12);
  ASSERT_TRUE(g->_accessTimer());
  EXPECT_EQ(g->_accessTimer()->_id(), id);
  // 100 s before the relaunch and 1000 s while closed come off the hour, 3600 - 1100 = 2500 s,
  // with 2 s allowed for the frames stepped.
  EXPECT_NEAR(g->_accessTimer()->_secsLeft(), HOUR - 1100, 2);
  EXPECT_FALSE(g->hasAccess());
  EXPECT_EQ(timers->items.size(), 1u);

  // The cooldown ends: access returns and the next use starts a new one.
  clock.advance(HOUR);
  // Moving the clock runs nothing by itself; the frames let the store act on the ended timer.
  frames(2);
  EXPECT_TRUE(g->hasAccess());
  g->startTiming();
  ASSERT_TRUE(g->_accessTimer());
  EXPECT_NE(g->_accessTimer()->_id(), id);
  EXPECT_FALSE(g->hasAccess());

  TimedAccess* locked = gate("Locked", [](TimedAccess& a) { a.lockedLimit = closedLimiter(); });
  locked->startTiming();
  EXPECT_FALSE(locked->_accessTimer()) << "a locked gate creates no timer";
  // The one timer is the first gate's new cooldown: its ended timer has left the store and the
  // locked gate added none.
  EXPECT_EQ(timers->items.size(), 1u);

  TimedAccess* debug = gate("Debug", [](TimedAccess& a) { a.debugTimer = true; });
  debug->startTiming();
  ASSERT_TRUE(debug->_accessTimer());
  // With debugTimer the cooldown lasts 60 s in place of the template's 3600 s.
  EXPECT_EQ(debug->_accessTimer()->_duration(), 60);
}

// The scene's numbers are read as they come: one that is no finite amount of 0 or more is
// logged and taken as 0.
TEST_F(TimedAccessTest, SceneNumbersThatAreNoAmountsAreTakenAsZero) {
  const float bad[] = {std::nanf(""), -5, INFINITY};
  for (float v : bad) {
    SCOPED_TRACE(v);
    // Capturing starts before the gate is built, because the error is logged inside gate().
    LogCapture log;
    TimedAccess* g = gate("Bad", [&](TimedAccess& a) {
      a.accessTimerTemplate.duration = v;
      a.accessTimerTemplate.speedUpTime = v;
      a.speedupPrice = CurrencyValue(coins, v);
    });
    EXPECT_EQ(g->_accessTimerTemplate().duration, 0);
    EXPECT_EQ(g->_accessTimerTemplate().speedUpTime, 0);
    EXPECT_EQ(g->speedupPrice.amount, 0);
    // Only the cooldown's message is looked for; the speed-up time and the price are checked by
    // value.
    EXPECT_TRUE(log.contains(LogLevel::Error, "has the cooldown"));
    Object::destroyImmediate(g->gameObject());
  }
}

TEST_F(TimedAccessTest, StopTimingRemovesTheCooldownAndForgetsALostOne) {
  TimedAccess* g = gate("FreeChest");
  g->startTiming();
  g->stopTiming();
  // Stopping takes the timer out of the store too, and does not merely detach it from the gate.
  EXPECT_TRUE(timers->items.empty());
  EXPECT_TRUE(g->hasAccess());

  g->startTiming();
  const std::string id = g->_accessTimer()->_id();
  // Removed without telling the gate, which is left with an id the store no longer knows.
  timers->remove(g->_accessTimer());
  LogCapture log;
  g->stopTiming();
  // A lost timer is reported by its id and then forgotten, so the gate opens again instead of
  // waiting for an end that cannot come.
  EXPECT_TRUE(log.contains("Timer not found for stopping: " + id));
  EXPECT_FALSE(g->_accessTimer());
  EXPECT_TRUE(g->hasAccess());
}

TEST_F(TimedAccessTest, SpeedUpOnlyWhileAtLeastTheSpeedUpTimeIsLeft) {
  struct Case {
    const char* name;
    bool start, priced;
    float speedUpOverLeft;  // speed-up time minus the seconds left
    bool can;
  };
  const Case cases[] = {
      {"exactly the speed-up time left", true, true, 0, true},
      {"more left", true, true, -600, true},
      {"less left", true, true, 1, false},
      {"no price commodity", true, false, -600, false},
      {"no cooldown", false, true, -600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimedAccess* g = gate(c.name, [&](TimedAccess& a) {
      if (c.priced) a.speedupPrice = CurrencyValue(coins, 30);
      a.accessTimerTemplate.speedUpTime = 600;
    });
    if (c.start) {
      g->startTiming();
      // Sets the threshold relative to the time left: 0 makes them equal, which still counts as
      // enough, -600 leaves 600 s to spare, and 1 asks for a second more than there is. No frame
      // runs before the check, so the equal case stays equal.
      g->_accessTimer()->speedUpTime = g->_accessTimer()->_secsLeft() + c.speedUpOverLeft;
    }
    EXPECT_EQ(g->canBeSpeedup(), c.can);
    Object::destroyImmediate(g->gameObject());
  }
}

TEST_F(TimedAccessTest, SpeedUpPaysOnceAndBringsTheEndForward) {
  // One player can pay the price of 30 and ends with 70 coins; the other keeps the 10 that are too
  // few.
  for (float owned : {100.0f, 10.0f}) {
    SCOPED_TRACE(owned);
    coins->amount = owned;
    TimedAccess* g = gate("Speed " + std::to_string(int(owned)), [&](TimedAccess& a) {
      a.speedupPrice = CurrencyValue(coins, 30);
      a.accessTimerTemplate.speedUpTime = 600;
      a.speedUpCompleteMessage.title = "Sped up by ${time}";
    });
    g->startTiming();
    const float before = g->_accessTimer()->_secsLeft();
    g->startSpeedup();
    const bool paid = owned >= 30;
    EXPECT_FLOAT_EQ(coins->amount, paid ? owned - 30 : owned);
    // Paid, about 3600 s drop to 3000 s; unpaid, the cooldown is left as it was.
    EXPECT_NEAR(g->_accessTimer()->_secsLeft(), paid ? before - 600 : before, 0.5);
    const auto titles = boxTitles();
    // Compared with paid, so that when the coins are short any other box, or none, passes. The 600
    // s are written as 10 min.
    EXPECT_EQ(!titles.empty() && titles[0] == "Sped up by 10 min", paid) << (titles.empty() ? "" : titles[0]);
    // Closes what is left on screen, so that the next round reads only its own titles.
    answerBoxes(MessageBox::Result::CANCEL);
    Object::destroyImmediate(g->gameObject());
  }
}

// A speed-up the timer refuses is told as refused: no confirmation, no analytics event, and
// no price kept, even when the last stretch is reached while the payment runs.
TEST_F(TimedAccessTest, ARefusedSpeedUpIsToldAndCostsNothing) {
  struct Case {
    const char* name;
    bool paid;               // through startSpeedup, else completeSpeedup (a video)
    float speedUpUnderLeft;  // seconds left minus the speed-up time, before paying
    float payingSeconds;     // the clock's move while the coins are taken
    bool sped;
  };
  const Case cases[] = {
      {"paid, enough left", true, 600, 0, true},
      {"video, enough left", false, 600, 0, true},
      {"paid, too little left", true, -1, 0, false},
      {"video, too little left", false, -1, 0, false},
      {"paid, the edge passed while paying", true, 1, 2, false},
  };
  // With debug on, design events appear in the log, where the check below looks for them.
  auto* analytics = make<Analytics>("Analytics", [](Analytics& a) { a.debug = true; });
  // Stored under its own key, so its amount stays apart from the fixture's coins.
  auto* slow = make<SlowCoins>("SlowCoins", [this](SlowCoins& c) { c.prefsId = PrefsId(bundle, "SlowCoins"); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    slow->amount = 100;
    // The clock jumps inside the payment, after the gate was asked for the speed-up and before the
    // coins are taken.
    slow->whilePaying = [this, &c] { clock.advance(c.payingSeconds); };
    TimedAccess* g = gate(c.name, [&](TimedAccess& a) {
      a.speedupPrice = CurrencyValue(slow, 30);
      a.speedupAnalyticsId = "TimedAccessSpeedUp";
      a.speedUpCompleteMessage.title = "Sped up";
      a.cannotSpeedUpMessage.title = "Cannot speed up";
    });
    g->startTiming();
    Timer* t = g->_accessTimer();
    // Turns the margin into a threshold. A margin of 600 asks for 3000 of the 3600 s left; -1 asks
    // for one second too many. A margin of 1 is enough when asked, but a payment of 2 s uses it
    // up.
    t->speedUpTime = t->_secsLeft() - c.speedUpUnderLeft;
    const float before = t->_secsLeft();
    LogCapture log;
    if (c.paid)
      g->startSpeedup();
    else
      g->completeSpeedup();
    // Only a paid speed-up that happens costs anything, 100 - 30 = 70. In the last case the
    // payment runs and the balance must still end at 100.
    EXPECT_FLOAT_EQ(slow->amount, c.paid && c.sped ? 70 : 100);
    // The time spent paying passes either way; a speed-up takes its own time off as well, 3600 -
    // 3000 = 600 s.
    EXPECT_NEAR(t->_secsLeft(), before - c.payingSeconds - (c.sped ? t->speedUpTime : 0), 0.5);
    // Exactly one box in each case, so a refusal never comes together with a confirmation.
    EXPECT_EQ(boxTitles(), (std::vector<std::string>{c.sped ? "Sped up" : "Cannot speed up"}));
    EXPECT_EQ(log.contains("Analytics Design Event: TimedAccessSpeedUp"), c.sped);
    answerBoxes(MessageBox::Result::CANCEL);
    Object::destroyImmediate(g->gameObject());
  }
  Object::destroyImmediate(analytics->gameObject());
}

// Asking about the gate, as a screen does each frame, spends no use of its limiter; the use
// is recorded once, when the gated feature was used.
TEST_F(TimedAccessTest, QueriesSpendNoUseOfTheLimiterAndStartingSpendsOne) {
  TimedAccess* g = gate("Limited use", [](TimedAccess& a) { a.lockedLimit = oneUseLimiter(); });
  auto* limited = make<TimedAccessLimited>("Boost", [&](TimedAccessLimited& a) {
    a.prefsId = PrefsId(bundle, "Boost");
    a.accessTimerTemplate.duration = 600;
    a.lockedLimit = oneUseLimiter();
    a.lockedLimit.limitId = "OneBoostWindow";
  });
  // The limited gate was made without gate(), so it still needs a frame to start.
  frames(1);
  // Five rounds against a limiter of one use: if a query counted as a use, a later round would
  // find the gate locked.
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(g->isLocked());
    EXPECT_TRUE(g->hasAccess());
    EXPECT_FALSE(limited->isLocked());
    // The reverse of the ordinary gate: unlocked, but without access until its timer is started.
    EXPECT_FALSE(limited->hasAccess());
  }
  EXPECT_EQ(g->lockedLimit.repeatedTimes, 0);
  EXPECT_EQ(limited->lockedLimit.repeatedTimes, 0);

  g->startTiming();
  limited->startTiming();
  EXPECT_EQ(g->lockedLimit.repeatedTimes, 1);
  EXPECT_EQ(limited->lockedLimit.repeatedTimes, 1);
  g->startTiming();  // the cooldown runs: no second use
  EXPECT_EQ(g->lockedLimit.repeatedTimes, 1);
  // With the cooldown gone, the spent limiter is the only thing left that can hold the gate.
  g->stopTiming();
  EXPECT_TRUE(g->isLocked()) << "its one use spent";
  // Its timer was not stopped, yet the spent limiter locks it all the same.
  EXPECT_TRUE(limited->isLocked());
}

// Leaving the foreground: the n-th notice shows at t + n·d, the alternative first one only
// while its item is missing, nothing while locked or without a running cooldown.
TEST_F(TimedAccessTest, NotificationsAtEachReturnOfAccess) {
  struct Case {
    const char* name;
    bool start, sendAlso, locked;
    std::vector<int> delays;
  };
  // With 500 s left and an hour's cooldown the notices come at 500, 500 + 3600 and 500 + 7200 s.
  // With no timer running the first one waits a full hour.
  const Case cases[] = {
      {"running, 500 s left", true, false, false, {500, 4100, 7700}},
      {"not started, sent anyway", false, true, false, {3600, 7200, 10800}},
      {"not started", false, false, false, {}},
      {"locked", true, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimedAccess* g = gate(c.name, [&](TimedAccess& a) {
      a.informAccessNotifys = {notice("first"), notice("second"), notice("third")};
      a.sendNotifiesAlsoIfTimerIsNotStarted = c.sendAlso;
    });
    if (c.start) g->startTiming();
    // Locked only after the start, as a locked gate would create no timer; the case then shows
    // that the lock alone holds the notices back.
    if (c.locked) g->lockedLimit = closedLimiter();
    // Uses up 3100 s of the hour, which leaves a started gate the 500 s of the first case.
    clock.advance(HOUR - 500);
    std::vector<int> delays = backgroundDelays();
    // An ASSERT, because the loop below indexes both lists with the same n.
    ASSERT_EQ(delays.size(), c.delays.size());
    for (size_t n = 0; n < delays.size(); ++n) EXPECT_NEAR(delays[n], c.delays[n], 1) << n;
    Object::destroyImmediate(g->gameObject());
    // The timer belongs to the store and not to the gate's object, so it is cleared separately
    // before the next case.
    timers->clearAll();
  }
}

TEST_F(TimedAccessTest, TheAlternativeFirstNoticeWhileTheItemIsMissing) {
  // Written before the catalog component is made, since the catalog reads its storage as it wakes.
  ASSERT_TRUE(JSONIO::writeToPrefs(*JSONNode::parse(R"({"items": [{"id": "golden_key"}]})"), "TimedTestKeyCatalog", false));
  auto* catalog = make<Catalog>("Keys", [](Catalog& k) {
    k.storageName = "TimedTestKeyCatalog";
    k.readOnAwake = true;
    k.readOnly = true;
  });
  auto* inventory = make<Inventory>("KeyInventory", [&](Inventory& inv) {
    inv.storageName = "TimedTestKeys";
    inv.readOnAwake = true;
    inv.referenceCatalog = Ref<Catalog>(catalog);
  });
  TimedAccess* g = gate("FreeChest", [&](TimedAccess& a) {
    a.informAccessNotifys = {notice("first"), notice("second")};
    a.alternativeInformAccessNotify = notice("alternative");
    a.alternativeInformAccessNotifyInventory = Ref<Inventory>(inventory);
    a.alternativeInformAccessNotifyItemId = "golden_key";
  });
  g->startTiming();
  std::vector<std::string> titles;
  backgroundDelays(&titles);
  // The key is missing, so the alternative takes the first place only; the second notice is
  // unchanged.
  EXPECT_EQ(titles, (std::vector<std::string>{"alternative", "second"}));
  inventory->add(catalog->getItemWithId("golden_key"));
  // backgroundDelays adds to the list it is given, so the titles of the first pause have to go.
  titles.clear();
  backgroundDelays(&titles);
  EXPECT_EQ(titles, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TimedAccessTest, ActivatorShowsTheTargetByMode) {
  using Mode = TimedAccessActivator::Mode;
  struct Case {
    Mode mode;
    bool locked;
    bool shown;  // starting from shown; NO_ACTION keeps it
  };
  const Case cases[] = {
      {Mode::ACTIVATE_WHEN_ACCESS, false, true},   {Mode::ACTIVATE_WHEN_ACCESS, true, false},
      {Mode::DEACTIVATE_WHEN_ACCESS, false, false}, {Mode::DEACTIVATE_WHEN_ACCESS, true, true},
      {Mode::ACTIVATE_WHEN_LOCKED, false, false},  {Mode::ACTIVATE_WHEN_LOCKED, true, true},
      {Mode::DEACTIVATE_WHEN_LOCKED, false, true}, {Mode::DEACTIVATE_WHEN_LOCKED, true, false},
      {Mode::NO_ACTION, false, true},              {Mode::NO_ACTION, true, true},
  };
  for (const Case& c : cases) {
    // Joins mode and lock into one number for the trace: a mode of value 2 with a locked gate
    // reads 21.
    SCOPED_TRACE(int(c.mode) * 10 + c.locked);
    TimedAccess* g = gate("Gate", [&](TimedAccess& a) {
      // The lock also decides access here: with no cooldown started, the gate gives access exactly
      // when it is not locked.
      if (c.locked) a.lockedLimit = closedLimiter();
    });
    GameObject* target = GameObject::create("Badge");
    auto* activator = make<TimedAccessActivator>("Activator", [&](TimedAccessActivator& a) {
      a.timedAccess = Ref<TimedAccess>(g);
      a.target = Ref<GameObject>(target);
      a.mode = c.mode;
    });
    // No frame has run since the activator was made, so it must set its target as it wakes.
    EXPECT_EQ(target->activeSelf(), c.shown);
    // Checked again once the delayed refresh ran, over a state it has to undo.
    target->setActive(!c.shown);
    if (c.mode == Mode::NO_ACTION) target->setActive(false);
    // Gives the delayed refresh time to run and put back the state turned over above.
    play(0.2f);
    EXPECT_EQ(target->activeSelf(), c.mode == Mode::NO_ACTION ? false : c.shown);
    // The activator goes first, as it refers to both the target and the gate.
    Object::destroyImmediate(activator->gameObject());
    Object::destroyImmediate(target);
    Object::destroyImmediate(g->gameObject());
  }
}

TEST_F(TimedAccessTest, TimedActivationDeactivatesAfterItsDelayFromEachEnabling) {
  auto* never = make<TimedActivation>("Never");
  auto* banner = make<TimedActivation>("Banner", [](TimedActivation& t) { t.deactivateAfter = 2; });
  play(1.5f);
  // Off and on at 1.5 s, before the 2 s are up. Counted from the first enabling the banner would
  // be gone by the next check at 3 s; counted from the second it has 0.5 s left, and the last
  // second ends it.
  banner->gameObject()->setActive(false);
  banner->gameObject()->setActive(true);
  play(1.5f);
  EXPECT_TRUE(banner->gameObject()->activeSelf()) << "enabling again restarts the delay";
  play(1);
  EXPECT_FALSE(banner->gameObject()->activeSelf());
  play(10);
  EXPECT_TRUE(never->gameObject()->activeSelf()) << "0 never deactivates";
}

TEST_F(TimedAccessTest, LimitedGateOpensOnlyWhileItsTimerRuns) {
  coins->amount = 50;
  // Made with make() and not gate(), so it is not among the delivery's providers and needs the
  // frame below to start.
  auto* limited = make<TimedAccessLimited>("Boost", [&](TimedAccessLimited& a) {
    a.prefsId = PrefsId(bundle, "Boost");
    a.accessTimerTemplate.duration = 600;
    a.accessTimerTemplate.speedUpTime = 300;
    a.extendPrice = CurrencyValue(coins, 20);
    a.extendCompleteMessage.title = "Open for ${time}";
  });
  frames(1);
  EXPECT_FALSE(limited->hasAccess());
  // An extension is offered while the window is closed, when an ordinary gate would have no
  // cooldown to shorten.
  EXPECT_TRUE(limited->canBeExtend());
  limited->startExtend();
  // The price of 20 is taken once from the 50 coins.
  EXPECT_FLOAT_EQ(coins->amount, 30);
  EXPECT_TRUE(limited->hasAccess());
  EXPECT_EQ(boxTitles(), (std::vector<std::string>{"Open for 5 min"}));
  // Closed here so that the check for an empty box further down sees only what the second attempt
  // brings.
  answerBoxes(MessageBox::Result::OK);
  const std::string id = limited->_accessTimer()->_id();

  // An open window cannot be lengthened: no extension is sold, and its timer stays.
  clock.advance(100);
  frames(1);
  EXPECT_FALSE(limited->canBeExtend());
  // Called although canBeExtend has just said no, to show that startExtend refuses by itself: no
  // coins, no box, same timer.
  limited->startExtend();
  EXPECT_FLOAT_EQ(coins->amount, 30);
  EXPECT_TRUE(boxTitles().empty());
  EXPECT_EQ(limited->_accessTimer()->_id(), id);
  EXPECT_NEAR(limited->_accessTimer()->_secsLeft(), 500, 1);

  // The object's activity does not lock it; the limiter does.
  limited->gameObject()->setActive(false);
  // An ordinary gate on an inactive object is locked, as the table of the first test expects; this
  // kind keeps its access.
  EXPECT_TRUE(limited->hasAccess());
  limited->gameObject()->setActive(true);
  limited->lockedLimit = closedLimiter();
  EXPECT_TRUE(limited->isLocked());
  EXPECT_FALSE(limited->hasAccess());
  // A default limiter takes the closed one's place, so that only the timer can end access below.
  limited->lockedLimit = GameplayStatLimitter();

  // 100 s of the 600 s window are already gone, so this moves well past its end.
  clock.advance(600);
  frames(2);
  EXPECT_FALSE(limited->hasAccess()) << "the window closes when its timer ends";
}

}  // namespace timedtest
