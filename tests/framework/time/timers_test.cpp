/*
 * Tests the timer store, its timers and what they trigger, on a clock moved by hand. Each launch
 * builds a fresh engine, scene, banner, store and owner bundle over the same preferences, so a
 * relaunch shows what was really stored. A typical test adds or looks up timers, advances the
 * clock and then steps a frame, because natural ends are delivered in the store's step, while skip
 * and cancel report at once. The remaining tests cover the stored format, payment for skips,
 * device notifications on pausing and waiting by frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/Economy.h"
#include "economy/Commodity.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/services/LocalNotificationService.h"
#include "engine/services/Services.h"
#include "framework/data/JSONIO.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/PrefsBundle.h"
#include "framework/time/TimeTools.h"
#include "framework/time/Timers.h"
#include "framework/time/WaitFor.h"
#include "ui/NotificationDelivery.h"
#include "support/ScopedContract.h"
#include "ui/InGameNotificator.h"

using namespace engine;
using SysClock = std::chrono::system_clock;

namespace {

// Real time, the device's wall clock (which the player can move) and a trusted clock that
// follows real time only.
class TimerTestClock : public engine::Clock {
public:
  double realSeconds() override { return _real; }
  // Only this reading includes the device shift; real and trusted time ignore it, which lets a
  // test pull the clocks apart.
  SysClock::time_point wallNow() override { return at(_real + _deviceShift); }
  // Every frame adds a sixtieth of a second, so tests that step frames before reading the time
  // left need some tolerance.
  void frameStarting() override { _real += 1.0 / 60; }
  // Time passes (the app may be closed meanwhile).
  void advance(double seconds) { _real += seconds; }
  // The player sets the device clock.
  void moveDeviceClock(double seconds) { _deviceShift += seconds; }
  SysClock::time_point trustedNow() const { return at(_real); }

private:
  static SysClock::time_point at(double s) {
    // The cast is needed because a duration held as a double does not convert implicitly to the
    // system clock's integer ticks.
    return SysClock::time_point(std::chrono::seconds(1714564800)) +
           std::chrono::duration_cast<SysClock::duration>(std::chrono::duration<double>(s));
  }
  double _real = 0;
  double _deviceShift = 0;
};

// Records what would be scheduled on the device.
class FakeNotifications : public LocalNotificationService {
public:
  // The answer comes within the call, so a delivery object can be ready as soon as it is created.
  void requestPermission(std::function<void(bool)> answer) override { answer(true); }
  int schedule(const Notification& n) override {
    scheduled.push_back(n);
    // Ids are positions counted from 1.
    return int(scheduled.size());
  }
  // Only counts: the scheduled list is kept, so contents of earlier pauses add up until a test
  // clears them.
  void cancelAll() override { ++cancels; }
  std::vector<PendingNotification> pending() const override { return {}; }
  std::vector<Notification> scheduled;
  int cancels = 0;
};

// A commodity stand-in for skip prices.
// Waits with WaitFor::Frames and notes when it is done.
class TimerTestWaiter : public Behaviour {
  TW_CLASS(TimerTestWaiter, engine::Behaviour)
public:
  Routine wait(int n) {
    co_await WaitFor::Frames(n);
    // Reached only after the wait ends. If the wait has nothing to wait for, this runs before
    // startCoroutine returns.
    done = true;
  }
  bool done = false;
};

}  // namespace

TW_REGISTER(TimerTestWaiter) {}

namespace {

struct Fired {
  int calls = 0;
  Timer::Result result = Timer::Result::ENDED;
  // Starts at -1 because 0 is a real count, reported on cancelling.
  int count = -1;
  Timers::Callback listener() {
    // The listener holds a pointer to this object, so the Fired must outlive any timer that can
    // still call it.
    return [this](Timer::Result r, Timer*, int c) {
      ++calls;
      result = r;
      count = c;
    };
  }
};

class TimerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Every test starts from empty preferences; only relaunch keeps what was stored.
    Prefs::deleteAll();
    launch();
  }
  void TearDown() override {
    // The engine goes before the services are cleared, since its quit can still schedule through
    // them.
    engine_.reset();
    Services::install({});
  }

  // One launch of the app over the stored preferences.
  void launch(bool trusted = true) {
    engine_ = std::make_unique<Engine>(&clock);
    // Without this call the engine has no trusted time, and timers fall back to the device clock.
    if (trusted) Time::setTrustedClock([this] { return std::optional(clock.trustedNow()); });
    SceneManager::createScene("TimerTest");
    banner = GameObject::create("Banner")->addComponent<InGameNotificator>();
    store = make<Timers>("Timers", [](Timers* t) {
      t->storageName = "TimerTestStore";
      t->readOnAwake = true;
    });
    bundle = make<PrefsBundle>("Owner", [](PrefsBundle* b) { b->storageName = "TimerTestOwner"; });
    // Names the object inside the bundle where timer links are kept, each under its key plus
    // "_TimerID".
    owner = PrefsId(bundle, "owner");
  }
  void relaunch(double closedSeconds, bool trusted = true) {
    // The old engine must be gone before launch builds the next one: assigning over it would
    // construct the new engine while the old still lived. Afterwards store, banner, bundle and
    // owner are new, so timers fetched earlier belong to the closed launch and must be looked up
    // again.
    engine_.reset();
    clock.advance(closedSeconds);
    launch(trusted);
  }
  template <class T, class F>
  T* make(const char* name, F configure) {
    GameObject* o = GameObject::create(name);
    // The component is added while its object is inactive so that it awakens only after configure
    // has run. The store reads its preferences on awakening and needs its storage name by then.
    o->setActive(false);
    T* c = o->addComponent<T>();
    configure(c);
    o->setActive(true);
    return c;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->step();
  }
  std::shared_ptr<Timer> running(double duration, Timer::Type type = Timer::Type::ONCE, int repeats = 0) {
    auto t = store->add(std::make_shared<Timer>(duration, nullptr, type, repeats));
    // Registering claims the timer: unclaimed ones never fire and are removed at frame ten.
    t->registerTimer();
    return t;
  }
  // Every stored timer record: the store's own item array, then each part its count names.
  JSONNode storedItems() {
    auto doc = JSONIO::readFromPrefs("TimerTestStore", false, true, false);
    // With nothing stored the result is a null node, not an empty array.
    if (!doc) return JSONNode();
    JSONNode all = JSONNode::array();
    for (const JSONNode& t : doc->get("items").elements()) all.add(t.deepCopy());
    // A store without a "parts" count skips this loop, so the older layout is read by the same
    // helper.
    for (int64_t p = 0; doc->get("parts") && p < doc->get("parts").intValue(); ++p)
      if (auto part = JSONIO::readFromPrefs(engine::cat("TimerTestStore_part_", p), false, true, false))
        for (const JSONNode& t : part->get("items").elements()) all.add(t.deepCopy());
    return all;
  }
  std::vector<std::string> storedIds() {
    std::vector<std::string> ids;
    JSONNode stored = storedItems();
    for (const JSONNode& t : stored.elements()) ids.push_back(t.get("id").stringValue());
    // Sorted, as is persistentIds, because the order within parts need not match the running
    // order. Comparing the two lists then tells whether storage and memory agree.
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  std::vector<std::string> persistentIds() {
    std::vector<std::string> ids;
    for (auto& t : store->items)
      if (t->persistent) ids.push_back(t->id);
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // Owned by the fixture and declared before the engine, so time carries on across relaunches and
  // the clock outlives the engine that points to it.
  TimerTestClock clock;
  FakeNotifications device;  // outlives the engine, whose quit still schedules
  std::unique_ptr<Engine> engine_;
  // This and the pointers below are not owned here; each launch replaces them.
  InGameNotificator* banner = nullptr;
  Timers* store = nullptr;
  PrefsBundle* bundle = nullptr;
  PrefsId owner;
};

TEST_F(TimerTest, RepeatedTimerCountsWholePeriodsCappedByItsRepeats) {
  struct Case {
    int repeats;
    int count;
    bool ends;
    int repeatsAfter;
  };
  // 35 seconds hold three whole periods of 10. Three repeats are used up and end the timer, five
  // leave 2, and two cap the count at 2. Zero repeats means no limit, so that timer goes on and
  // its repeatTimes stays 0.
  for (Case c : {Case{3, 3, true, 0}, Case{0, 3, false, 0}, Case{5, 3, false, 2}, Case{2, 2, true, 0}}) {
    Fired fired;
    auto t = running(10, Timer::Type::REPEATED, c.repeats);
    t->completeCallback.addPermanentListener(fired.listener());
    double start = t->startingTime, trustedStart = t->unbiasedStartingTime;
    clock.advance(35);
    frames(1);
    // Several periods passed in one frame arrive as a single call carrying the count, not as one
    // call each.
    EXPECT_EQ(fired.calls, 1) << c.repeats;
    EXPECT_EQ(fired.count, c.count) << c.repeats;
    EXPECT_EQ(t->ended, c.ends) << c.repeats;
    // The start moves by whole periods only, so the 5 seconds already spent in the next period are
    // not lost. Both starts move alike to keep the two clocks in step.
    EXPECT_DOUBLE_EQ(t->startingTime, start + 10.0 * c.count) << c.repeats;
    EXPECT_DOUBLE_EQ(t->unbiasedStartingTime, trustedStart + 10.0 * c.count) << c.repeats;
    EXPECT_EQ(t->repeatTimes, c.repeatsAfter) << c.repeats;
    EXPECT_EQ(t->restarted, !c.ends) << c.repeats;
    EXPECT_EQ(store->getWithId(t->id, false) != nullptr, !c.ends) << "ended timers leave the store";
    frames(1);
    EXPECT_FALSE(t->restarted) << "restarted lasts one frame";
    // Takes a timer that still repeats out of the store before the Fired its listener points to
    // goes out of scope.
    t->cancel();
  }
}

TEST_F(TimerTest, DurationOfZeroOrLessEndsAtOnceWithCountOne) {
  for (double d : {0.0, -5.0}) {
    // A period of zero would fit into any elapsed time without end, so even an unlimited repeated
    // timer has to end after one call.
    for (auto type : {Timer::Type::ONCE, Timer::Type::REPEATED}) {
      Fired fired;
      auto t = running(d, type, 0);
      t->completeCallback.addPermanentListener(fired.listener());
      frames(1);
      EXPECT_EQ(fired.calls, 1);
      EXPECT_EQ(fired.count, 1);
      EXPECT_TRUE(t->ended);
    }
  }
}

TEST_F(TimerTest, UnclaimedTimersGoAtFrameTenOnly) {
  auto unclaimed = store->add(std::make_shared<Timer>(1, nullptr, Timer::Type::ONCE, 0));
  auto claimed = running(1000);
  // Five seconds is well past the duration of 1, so only the missing claim keeps this timer from
  // firing.
  clock.advance(5);
  frames(9);
  EXPECT_FALSE(unclaimed->ended) << "an unclaimed timer never fires";
  EXPECT_NE(store->getWithId(unclaimed->id, false), nullptr);
  LogCapture log;
  frames(1);
  EXPECT_EQ(Time::frameCount(), 10);
  EXPECT_EQ(store->getWithId(unclaimed->id, false), nullptr);
  EXPECT_TRUE(log.contains("Timer " + unclaimed->id + " has not been registered, removing..."));
  EXPECT_NE(store->getWithId(claimed->id, false), nullptr);
  // Only the claimed timer is left.
  EXPECT_EQ(storedItems().size(), 1u) << "the store is written after the sweep";

  // The sweep happens once per launch, so a timer added later is neither removed nor fired while
  // it stays unclaimed.
  auto late = store->add(std::make_shared<Timer>(1, nullptr, Timer::Type::ONCE, 0));
  clock.advance(5);
  frames(5);
  EXPECT_NE(store->getWithId(late->id, false), nullptr) << "after frame 10 it stays";
  EXPECT_FALSE(late->ended);
}

TEST_F(TimerTest, StoredDocumentHoldsOnlyPersistentTimersInItsFormat) {
  auto persistent = std::make_shared<Timer>(60, nullptr, Timer::Type::REPEATED, 2);
  persistent->completeNotification = std::make_shared<NotificationContent>("Energy", "Energy is full");
  store->add(persistent);
  auto transient = std::make_shared<Timer>(60, nullptr, Timer::Type::ONCE, 0);
  transient->persistent = false;
  store->add(transient);

  JSONNode items = storedItems();
  ASSERT_EQ(items.size(), 1u);
  JSONNode t = items.at(0);
  // The keys are compared in order and in full, so adding, renaming or moving a stored field fails
  // here.
  std::vector<std::string> keys;
  for (auto& [k, v] : t.members()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"type", "id", "startingTime", "unbiasedStartingTime", "duration", "repeatTimes",
                                            "ended", "persistent", "skipPrice", "speedUpTime", "completeNotification"}));
  // The type is stored as a number, and this timer was created as REPEATED. Renumbering the types
  // would change the meaning of existing stores.
  EXPECT_EQ(t.get("type").intValue(), 1);
  EXPECT_EQ(t.get("id").stringValue(), persistent->id);
  EXPECT_TRUE(t.get("startingTime").isString()) << "doubles are written as text";
  EXPECT_TRUE(t.get("skipPrice").isNull());
  EXPECT_EQ(t.get("completeNotification").get("text").stringValue(), "Energy is full");

  // updateCount rises with each document written, so comparing it before and after shows what a
  // change cost.
  int writes = store->updateCount;
  store->remove(transient.get());
  EXPECT_EQ(store->updateCount, writes) << "removing a transient timer writes nothing";
  store->remove(persistent.get());
  EXPECT_GT(store->updateCount, writes);
  EXPECT_EQ(storedItems().size(), 0u);
}

// Persistent timers are stored in parts: adding, ending or changing one writes one document,
// its part (and the store's own only when a part is added), what is stored is always what runs,
// and a relaunch reads back every one of them.
TEST_F(TimerTest, EachTimerWriteStoresItsPartOnly) {
  std::vector<std::shared_ptr<Timer>> timers;
  // Durations from 1000 up keep these timers from ending during the test.
  for (int i = 0; i < 70; ++i) timers.push_back(running(1000 + i));
  auto transient = std::make_shared<Timer>(60, nullptr, Timer::Type::ONCE, 0);
  transient->persistent = false;
  store->add(transient)->registerTimer();
  EXPECT_EQ(storedIds(), persistentIds());
  struct Case {
    const char* label;
    std::function<void()> change;
    int writes;  // documents written
  };
  // The cases run in order, each on the state the last one left. The 70 timers fill two parts of
  // 32 and start a third. After one added, one removed and one added, 71 persistent timers plus
  // the transient make 72 items. Filling up to 97 items takes 25 writes and leaves 96 persistent
  // timers, exactly three full parts. The next one needs a new part, hence two writes.
  const Case cases[] = {
      {"one added into the last part's room", [&] { timers.push_back(running(5)); }, 1},
      {"one of the first part ended", [&] { store->remove(timers[3].get()); }, 1},
      {"one of the second part changed", [&] { store->updateTimer(timers[40].get()); }, 1},
      {"one added into the room left in the first", [&] { timers.push_back(running(6)); }, 1},
      {"the third part filled", [&] {
         while (store->items.size() < 97) timers.push_back(running(7));
       }, 25},
      {"one added in a part of its own", [&] { timers.push_back(running(8)); }, 2},
      {"one run out", [&] {
         // 5.5 seconds end only the timer of duration 5; the next shortest lasts 6.
         clock.advance(5.5);
         frames(1);
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    int before = store->updateCount;
    c.change();
    EXPECT_EQ(store->updateCount - before, c.writes);
    EXPECT_EQ(storedIds(), persistentIds());
  }
  std::vector<std::string> ids = persistentIds();
  relaunch(0);
  EXPECT_EQ(persistentIds(), ids);
  EXPECT_EQ(store->items.size(), ids.size()) << "the transient timer is not stored";
}

// A store written before parts (its timers in its own item array) is read, its timers run on,
// and the first change to one of them stores every timer in parts.
TEST_F(TimerTest, StoreWrittenBeforePartsReadsAndMovesIntoParts) {
  JSONNode doc = JSONNode::object();
  // The returned node refers to the array inside the document, so what is added below lands in
  // doc.
  JSONNode array = doc.set("items", JSONNode::array());
  std::vector<std::string> ids;
  for (int i = 0; i < 40; ++i) {
    Timer t(100 + i, nullptr, Timer::Type::ONCE, 0);
    // These timers bypass the store's add, so they are started by hand to get their starting
    // times.
    t.start();
    array.add(JSONTransfer::objectToJSON(t));
    ids.push_back(t.id);
  }
  std::sort(ids.begin(), ids.end());
  // The running engine is closed before the old-style document is written, so nothing it stores on
  // quitting can overwrite it.
  engine_.reset();
  ASSERT_TRUE(JSONIO::writeToPrefs(doc, "TimerTestStore", false));
  launch();
  EXPECT_EQ(persistentIds(), ids);
  // The old timers are claimed so that they count as in use in this launch.
  for (auto& t : store->items) t->registerTimer();
  auto added = running(50);
  ids.push_back(added->id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(storedIds(), ids) << "a new timer goes into a part beside the old array";
  // Removes an old timer, not the one just added: the first id, or the last if the first happens
  // to be the new one. Only a change to an old timer makes the array move.
  store->remove(store->getWithId(ids.front() == added->id ? ids.back() : ids.front(), true).get());
  EXPECT_EQ(storedIds(), persistentIds());
  auto stored = JSONIO::readFromPrefs("TimerTestStore", false, true, false);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->get("items").size(), 0u) << "the old array moved into parts";
  std::vector<std::string> kept = persistentIds();
  relaunch(0);
  EXPECT_EQ(persistentIds(), kept);
}

TEST_F(TimerTest, TimersRunOnAcrossARelaunch) {
  TimerTemplate once;
  once.duration = 100;
  TimerTemplate repeating;
  repeating.timerType = Timer::Type::REPEATED;
  repeating.duration = 10;
  repeating.repeatTimes = 0;
  auto a = store->addWithTemplate(&once, owner, "Energy", nullptr);
  auto b = store->addWithTemplate(&repeating, owner, "Bonus", nullptr);
  // Linked like the others but never looked up after the relaunch, so nobody claims it.
  store->add(std::make_shared<Timer>(500, nullptr, Timer::Type::ONCE, 0), owner.getOrCreateJSONObject(), "Orphan");
  EXPECT_EQ(owner.getOrCreateJSONObject().get("Energy_TimerID").stringValue(), a->id);
  std::string aId = a->id, bId = b->id;
  frames(1);  // the owner's bundle writes its link

  relaunch(150);
  ASSERT_EQ(store->items.size(), 3u);
  Fired energy, bonus;
  // Looking a timer up with a listener also claims it, which saves these two from the sweep below.
  auto a2 = store->getWithPrefsId(owner, "Energy", energy.listener());
  auto b2 = store->getWithPrefsId(owner, "Bonus", bonus.listener());
  ASSERT_NE(a2, nullptr);
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ(a2->id, aId);
  EXPECT_EQ(b2->id, bId);
  frames(1);
  EXPECT_EQ(energy.calls, 1) << "time that passed while closed counts";
  EXPECT_EQ(energy.count, 1);
  EXPECT_EQ(bonus.calls, 1);
  // 150 seconds closed over periods of 10; the few frames stepped add too little for a sixteenth.
  EXPECT_EQ(bonus.count, 15) << "whole periods while closed";
  // Frame ten is passed here. The single-run timer has ended and the orphan is swept, so only the
  // repeating one remains.
  frames(10);
  EXPECT_EQ(store->items.size(), 1u) << "the orphan was never claimed";

  relaunch(1);
  ASSERT_EQ(store->items.size(), 1u);
  EXPECT_EQ(store->items[0]->id, bId);
  // The owner's stored link outlives its timer, so callers have to expect null even when a link
  // exists.
  EXPECT_EQ(store->getWithPrefsId(owner, "Orphan", nullptr), nullptr) << "its link leads nowhere now";
}

TEST_F(TimerTest, DeviceClockMovedBackDoesNotStretchTrustedTimers) {
  auto trusted = running(100);
  clock.advance(10);
  EXPECT_NEAR(trusted->_secsLeft(), 90, 0.01);
  clock.moveDeviceClock(-1000);
  // With a trusted start and trusted time both present, the device clock has no part in the time
  // left.
  EXPECT_NEAR(trusted->_secsLeft(), 90, 0.01);
  clock.moveDeviceClock(+5000);
  EXPECT_NEAR(trusted->_secsLeft(), 90, 0.01) << "nor does moving it forward skip them";
}

TEST_F(TimerTest, WithoutTrustedTimeTimersFollowTheDeviceClock) {
  relaunch(0, false);
  EXPECT_FALSE(TimeTools::hasTrustedTime());
  auto t = running(100);
  // -1 marks a start made without trusted time, and it decides which clock the timer follows from
  // then on.
  EXPECT_EQ(t->unbiasedStartingTime, -1);
  clock.advance(10);
  clock.moveDeviceClock(-1000);
  // The device clock shows 10 - 1000 = -990 seconds elapsed, so 100 becomes 1090 left.
  EXPECT_NEAR(t->_secsLeft(), 1090, 0.01);
  Time::setTrustedClock([this] { return std::optional(clock.trustedNow()); });
  EXPECT_NEAR(t->_secsLeft(), 1090, 0.01) << "a start without trusted time stays on the device clock";
}

TEST_F(TimerTest, TrustedStartFallsBackToTheDeviceClockWhenTrustedTimeIsMissing) {
  TimerTemplate tpl;
  tpl.duration = 100;
  store->addWithTemplate(&tpl, owner, "Gate", nullptr);
  frames(1);
  relaunch(30, false);
  Fired fired;
  auto t = store->getWithPrefsId(owner, "Gate", fired.listener());
  ASSERT_NE(t, nullptr);
  // The trusted start is still stored, but there is no trusted time to compare it with, so the
  // ordinary start is used: 100 - 30 = 70.
  EXPECT_NE(t->unbiasedStartingTime, -1);
  EXPECT_NEAR(t->_secsLeft(), 70, 0.1);
  clock.advance(71);
  frames(1);
  EXPECT_EQ(fired.calls, 1);
}

TEST_F(TimerTest, TemplateDurationReachesTheRunningTimer) {
  TimerTemplate tpl;
  tpl.duration = 100;
  auto t = store->addWithTemplate(&tpl, owner, "Upgrade", nullptr);
  clock.advance(20);
  tpl.duration = 50;
  auto same = store->getWithTemplate(&tpl, owner, "Upgrade", nullptr);
  EXPECT_EQ(same, t);
  // The lookup applies the template's present duration to the timer already running: 50 minus the
  // 20 seconds elapsed.
  EXPECT_NEAR(t->_secsLeft(), 30, 0.01);
  EXPECT_EQ(store->getOrAddWithTemplate(&tpl, owner, "Upgrade", nullptr), t);
  // The key belongs to a timer's identity: the same template under another key starts a second
  // timer.
  EXPECT_NE(store->getOrAddWithTemplate(&tpl, owner, "Other", nullptr), t);
}

TEST_F(TimerTest, SkipShowsItsBannerNextFrameAndCancelShowsNone) {
  auto* coins = GameObject::create("Coins")->addComponent<Commodity>();
  // Stands for the economy: the skip is paid from the price's commodity through it.
  struct Payments : contracts::Economy {
    std::string placement;
    bool pays = true;
    Commodity* coins = nullptr;
    Commodity* commodity(Behaviour* target) const override { return target == coins ? coins : nullptr; }
    StaticCommodity* staticCommodity(Behaviour*) const override { return nullptr; }
    std::string amountString(StaticCommodity&, float, bool) const override { return {}; }
    // Records where the payment came from and lets the test decide whether it succeeds, so both
    // outcomes of a skip can be tried.
    bool pay(Commodity& paid, float amount, const std::string& where, std::function<void()>) override {
      placement = where;
      EXPECT_EQ(&paid, coins);
      EXPECT_EQ(amount, 5);
      return pays;
    }
    bool grant(Commodity&, float) override { return false; }
  } economy;
  economy.coins = coins;
  ScopedContract<contracts::Economy> installed(&economy);
  // These references reach into the installed economy, so changing pays below alters the next
  // payment.
  std::string& placement = economy.placement;
  bool& pays = economy.pays;
  auto content = std::make_shared<NotificationContent>("Ready", "Upgrade ready");
  auto t = running(100);
  t->skipPrice = std::make_shared<Value>(coins, 5);
  t->completeNotification = content;
  Fired fired;
  t->completeCallback.addPermanentListener(fired.listener());

  pays = false;
  // A refused payment leaves the timer running and its listener uncalled, so the same timer can be
  // skipped later.
  EXPECT_FALSE(t->skip()) << "an unpaid skip";
  EXPECT_EQ(fired.calls, 0);
  pays = true;
  EXPECT_TRUE(t->skip());
  EXPECT_EQ(placement, "skiptimer");
  EXPECT_EQ(fired.result, Timer::Result::SKIPPED);
  EXPECT_EQ(fired.count, 1);
  EXPECT_TRUE(banner->shownTexts().empty()) << "the banner waits for the store's step";
  EXPECT_FALSE(t->skip()) << "an ended timer cannot be skipped again";
  frames(1);
  EXPECT_EQ(banner->shownTexts(), std::deque<std::string>{"Upgrade ready"});

  auto c = running(100);
  c->completeNotification = content;
  Fired cancelled;
  c->completeCallback.addPermanentListener(cancelled.listener());
  c->cancel();
  EXPECT_EQ(cancelled.result, Timer::Result::CANCELLED);
  // A cancelled timer completed no period, hence 0 where a skip reports 1.
  EXPECT_EQ(cancelled.count, 0);
  EXPECT_EQ(store->getWithId(c->id, false), nullptr) << "cancel leaves the store at once";
  frames(1);
  // Still the one text from the skip, although the cancelled timer carried the same content.
  EXPECT_EQ(banner->shownTexts().size(), 1u);

  auto free = running(100);
  // A timer without a skip price cannot be skipped at all; a missing price does not mean free.
  EXPECT_FALSE(free->_canBeSkipped());
  EXPECT_FALSE(free->skip());
}

// The store reads its timers before the scene's commodities exist (as at a launch of the game):
// a stored skip price keeps naming its commodity, also through a write before that commodity
// is there, and serves once it is.
TEST_F(TimerTest, StoredSkipPriceComesBackAfterARelaunchWhoseCommodityCameLater) {
  struct Economy : contracts::Economy {
    Commodity* coins = nullptr;
    float paid = 0;
    // The null check matters while coins is unset: without it a null target would equal a null
    // coins.
    Commodity* commodity(Behaviour* target) const override { return target && target == coins ? coins : nullptr; }
    StaticCommodity* staticCommodity(Behaviour*) const override { return nullptr; }
    std::string amountString(StaticCommodity&, float, bool) const override { return {}; }
    bool pay(Commodity& c, float amount, const std::string&, std::function<void()>) override {
      if (&c != coins) return false;
      paid += amount;
      return true;
    }
    bool grant(Commodity&, float) override { return false; }
  } economy;
  ScopedContract<contracts::Economy> installed(&economy);
  auto coinsObject = [] { return GameObject::create("Coins")->addComponent<Commodity>(); };
  economy.coins = coinsObject();
  TimerTemplate gate;
  gate.duration = 3600;
  gate.skipPrice = std::make_shared<Value>(economy.coins, 5);
  std::string id = store->addWithTemplate(&gate, owner, "Gate", nullptr)->id;
  frames(1);

  // The capture spans both relaunches, so a complaint from either read of the price would be seen.
  LogCapture log;
  // No Coins object exists in this launch, so the price is read, and then written again, while its
  // commodity is missing.
  relaunch(10);
  // Another timer written while the commodity is still missing rewrites the stored list.
  running(100);
  relaunch(10);
  // Created after the store has already read its timers, so the price can find its commodity only
  // when it is asked for.
  economy.coins = coinsObject();
  Fired fired;
  auto t = store->getWithPrefsId(owner, "Gate", fired.listener());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->id, id);
  EXPECT_FALSE(log.contains("cannot be found")) << "the price is read once its commodity is there";
  ASSERT_TRUE(t->_canBeSkipped());
  // The price leads to the object of this launch, not to the one it was first made with.
  EXPECT_EQ(t->_skipPrice()->target.get(), economy.coins);
  EXPECT_FLOAT_EQ(t->_skipPrice()->amount, 5);
  EXPECT_TRUE(t->skip());
  EXPECT_FLOAT_EQ(economy.paid, 5);
  EXPECT_EQ(fired.result, Timer::Result::SKIPPED);
}

TEST_F(TimerTest, NaturalEndShowsTheBannerAndSpeedUpMovesBothStarts) {
  auto t = running(100);
  t->speedUpTime = 30;
  t->completeNotification = std::make_shared<NotificationContent>("", "Chest open");
  double start = t->startingTime, trustedStart = t->unbiasedStartingTime;
  EXPECT_TRUE(t->speedup());
  // Moving the start back 30 seconds shortens the wait. Both starts move, so the result is the
  // same whichever clock the timer follows.
  EXPECT_DOUBLE_EQ(t->startingTime, start - 30);
  EXPECT_DOUBLE_EQ(t->unbiasedStartingTime, trustedStart - 30);
  // 100 - 30 leaves 70 seconds.
  EXPECT_EQ(t->getTimeLeftString(true), "1 min 10 sec");
  EXPECT_EQ(t->getTimeLeftString(false), "1:10");
  // 70 - 50 leaves 20 seconds, less than the 30 a speed-up would take, so it is refused. The 21
  // seconds after that carry the timer just past its end.
  clock.advance(50);
  EXPECT_FALSE(t->speedup()) << "less than the speed-up time left";
  clock.advance(21);
  frames(1);
  EXPECT_TRUE(t->ended);
  EXPECT_EQ(banner->shownTexts(), std::deque<std::string>{"Chest open"});
}

TEST_F(TimerTest, LinksAndLookups) {
  JSONNode json = JSONNode::object();
  auto t = store->add(std::make_shared<Timer>(10, nullptr, Timer::Type::ONCE, 0), json, "Energy");
  EXPECT_EQ(json.get("Energy_TimerID").stringValue(), t->id);
  EXPECT_EQ(store->getWithJSONKey(json, "Energy", true), t);
  EXPECT_FALSE(t->registered) << "plain lookups do not claim";
  // Asking for the completion callback counts as a claim, since the caller is about to listen.
  t->_completeCallback();
  EXPECT_TRUE(t->registered);

  LogCapture log;
  EXPECT_EQ(store->getWithJSONKey(json, "Missing", true), nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Could not find time ID Field: Missing_TimerID"));
  EXPECT_EQ(store->getWithId("nope", true), nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Could not find Timer with ID: nope"));
  json.set("Broken_TimerID", JSONNode(42));
  // A link that is not text is reported as an error even here, where the lookup was told not to
  // insist on finding a timer.
  EXPECT_EQ(store->getWithJSONKey(json, "Broken", false), nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Timers: the timer link Broken_TimerID holds"));
  // The last argument creates a missing field: it appears holding null, ready to receive an id.
  EXPECT_TRUE(store->getTimerIDJSONField(json, "New", false, true).isNull());
  EXPECT_TRUE(json.has("New_TimerID"));
  // Takes the plain key and adds the suffix itself, as the lookups do.
  Timers::removeTimerJSONKey(json, "Energy");
  EXPECT_FALSE(json.has("Energy_TimerID"));
}

TEST_F(TimerTest, BackgroundSchedulesCompletionContentsThroughTheDevice) {
  ServiceSet services;
  services.notifications = &device;
  Services::install(services);
  auto* delivery = GameObject::create("Delivery")->addComponent<NotificationDelivery>();
  EXPECT_TRUE(delivery->ready) << "the device's acceptance counts as the player's";
  auto t = running(100);
  t->completeNotification = std::make_shared<NotificationContent>("Energy", "Energy is full");
  running(50);  // no content: nothing to schedule
  auto empty = running(70);
  empty->completeNotification = std::make_shared<NotificationContent>("Title only", "");

  // 99.5 seconds are left and the delay is cut to 99, not rounded to 100.
  clock.advance(0.5);
  engine_->setApplicationPaused(true);
  // Only the first timer is scheduled: the second has no content, and a title without text is not
  // enough for the third.
  ASSERT_EQ(device.scheduled.size(), 1u);
  EXPECT_EQ(device.scheduled[0].title, "Energy");
  EXPECT_EQ(device.scheduled[0].message, "Energy is full");
  EXPECT_EQ(device.scheduled[0].delaySeconds, 99) << "whole seconds";
  int cancels = device.cancels;
  engine_->setApplicationPaused(false);
  // Returning to the app cancels the scheduled batch, so a completion seen in the app is not
  // announced again by the device.
  EXPECT_EQ(device.cancels, cancels + 1);
}

// Other owners join the batch through providers: called after the timers' contents, only when
// notifications are accepted, and no more once removed (also by another provider meanwhile).
TEST_F(TimerTest, ProvidersJoinTheBackgroundBatchWhileNotificationsAreAccepted) {
  ServiceSet services;
  services.notifications = &device;
  Services::install(services);
  for (bool accepted : {true, false}) {
    SCOPED_TRACE(accepted ? "accepted" : "not accepted");
    Prefs::deleteAll();
    GameObject* o = GameObject::create("Delivery");
    // Kept inactive so that the acceptance override is in place before the component awakens.
    o->setActive(false);
    auto* delivery = o->addComponent<NotificationDelivery>();
    delivery->nativeAcceptanceOverrides = accepted;
    o->setActive(true);
    auto t = running(100);
    t->completeNotification = std::make_shared<NotificationContent>("Energy", "Energy is full");
    std::vector<std::string> calls;
    // Filled in only after the first provider is registered. That provider captures it by
    // reference and runs at a pause, when the id is known.
    int second = 0;
    delivery->addExternalDeliveryProvider([&] {
      calls.push_back("first after " + std::to_string(device.scheduled.size()));
      // Removes the second provider while the batch is running: it must be left out of this very
      // pass, and the third must still be called.
      delivery->removeExternalDeliveryProvider(second);
    });
    second = delivery->addExternalDeliveryProvider([&] { calls.push_back("second"); });
    const int third = delivery->addExternalDeliveryProvider([&] { calls.push_back("third"); });
    device.scheduled.clear();
    engine_->setApplicationPaused(true);
    engine_->setApplicationPaused(false);
    delivery->removeExternalDeliveryProvider(third);
    engine_->setApplicationPaused(true);
    engine_->setApplicationPaused(false);
    // At the first pause one content is already scheduled when the first provider runs. At the
    // second the fake's list has grown to 2 and the third provider is gone. Without acceptance
    // none is called.
    EXPECT_EQ(calls, accepted ? (std::vector<std::string>{"first after 1", "third", "first after 2"})
                              : std::vector<std::string>{});
    // The delivery and its providers go before the locals they refer to, and the store is emptied
    // so that the next round starts with no timers.
    Object::destroyImmediate(o);
    store->clearAll();
  }
}

// A stored duration is whatever the file says: one beyond any clock stays the longest wait,
// and one that is no number has ended, with no undefined conversion on the way.
TEST_F(TimerTest, DurationsNoClockHoldsStayDefined) {
  auto huge = running(1e300);
  // 1e300 is beyond what a float can hold, so the result is capped at the largest float and does
  // not become infinite.
  EXPECT_EQ(huge->_secsLeft(), std::numeric_limits<float>::max());
  EXPECT_EQ(huge->_ticksLeft(), std::numeric_limits<int64_t>::max());
  // This one fits a float as seconds; only the conversion to 64-bit ticks overflows.
  auto longer = running(1e12);
  EXPECT_EQ(longer->_ticksLeft(), std::numeric_limits<int64_t>::max()) << "1e19 ticks do not fit";
  auto notANumber = running(std::nan(""));
  // Every ordering comparison with NaN is false, so a plain range check could let it through; it
  // has to come out as 0.
  EXPECT_EQ(notANumber->_secsLeft(), 0);
  EXPECT_EQ(notANumber->_ticksLeft(), 0);
  // An ordinary duration still converts normally; the margin of 1e5 ticks is a hundredth of a
  // second.
  EXPECT_NEAR(double(running(90)->_ticksLeft()), 90.0 * TimeTools::SECOND, 1e5);
}

TEST_F(TimerTest, WaitForFrames) {
  auto* w = GameObject::create("Waiter")->addComponent<TimerTestWaiter>();
  // Zero frames must not suspend at all: done is set without any engine step.
  w->startCoroutine(w->wait(0));
  EXPECT_TRUE(w->done) << "no frames to wait";
  auto* w2 = GameObject::create("Waiter2")->addComponent<TimerTestWaiter>();
  w2->startCoroutine(w2->wait(2));
  frames(1);
  // A wait of two frames is still pending after the first step and finishes within the second.
  EXPECT_FALSE(w2->done);
  frames(1);
  EXPECT_TRUE(w2->done);
}

}  // namespace
