#include "Fixture.h"

#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routines.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Text.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::Recorder;
using enginetest::journal;
using Lines = std::vector<std::string>;

namespace {
Recorder* make(const std::string& name) { return GameObject::create(name)->addComponent<Recorder>(); }
int count(const Lines& lines, const std::string& what) { return int(std::count(lines.begin(), lines.end(), what)); }
}  // namespace

TEST_F(EngineTest, MessagesByMethodName) {
  Recorder* r = make("R");
  GameObject* g = r->gameObject();
  g->addComponent<Recorder>();  // two receivers on one object
  LogCapture log;
  journal().clear();
  g->sendMessage("ping");
  g->sendMessage("ping", 7);          // a parameterless receiver still gets it
  g->sendMessage("pingWith", 7);
  g->sendMessage("pingWith", 2.9);    // numbers convert
  g->sendMessage("label", "hi");
  g->sendMessage("noSuchMethod", 1);  // silent
  EXPECT_EQ(journal(), (Lines{"R:ping", "R:ping", "R:ping", "R:ping", "R:pingWith 7", "R:pingWith 7", "R:pingWith 2",
                              "R:pingWith 2", "R:label hi", "R:label hi"}));
  EXPECT_EQ(log.count(LogLevel::Error), 0);
  g->sendMessage("pingWith", "text");  // cannot convert: an error line per receiver
  EXPECT_EQ(log.count(LogLevel::Error), 2);
}

TEST_F(EngineTest, BroadcastAndUpwardsMessagesReachTheTree) {
  Recorder* p = make("P");
  GameObject* c = GameObject::create("C", p->gameObject());
  c->addComponent<Recorder>();
  GameObject* hidden = GameObject::create("H", p->gameObject());
  hidden->addComponent<Recorder>();
  hidden->setActive(false);
  journal().clear();
  p->gameObject()->broadcastMessage("ping");
  c->sendMessageUpwards("pingWith", 1);
  EXPECT_EQ(journal(), (Lines{"P:ping", "C:ping", "C:pingWith 1", "P:pingWith 1"}));
}

TEST_F(EngineTest, DelayedCallsFollowTheTimeScale) {
  struct Case {
    float scale;
    int framesFor1s;  // frames of 1/60 s until a call after 0.5 s of game time
    int expected;     // calls of a 0.25 s repeating call over 60 frames (after 0.25 s first delay)
  };
  Case cases[] = {{1.0f, 30, 4}, {0.5f, 60, 2}, {0.0f, -1, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.scale);
    SceneManager::unloadAll();
    frames(1);
    scene = SceneManager::createScene("Case");
    Time::setTimeScale(c.scale);
    Recorder* once = make("Once");
    Recorder* rep = make("Rep");
    once->invoke("ping", 0.5f);
    rep->invokeRepeating("ping", 0.25f, 0.25f);
    journal().clear();
    int firedAt = -1;
    for (int f = 1; f <= 60; ++f) {
      frames(1);
      if (firedAt < 0 && count(journalOf("Once"), "ping") == 1) firedAt = f;
    }
    EXPECT_EQ(firedAt, c.framesFor1s);
    EXPECT_EQ(count(journalOf("Rep"), "ping"), c.expected);
    EXPECT_EQ(rep->isInvoking("ping"), true);
    rep->cancelInvoke("ping");
    EXPECT_FALSE(rep->isInvoking("ping"));
  }
  Time::setTimeScale(1);
}

TEST_F(EngineTest, DelayedCallsGoOnWhileInactiveAndEndWithTheObject) {
  Recorder* r = make("R");
  r->invoke("ping", 0.1f);
  r->gameObject()->setActive(false);
  journal().clear();
  frames(10);
  EXPECT_EQ(journalOf("R"), (Lines{"ping"}));
  r->gameObject()->setActive(true);
  r->invokeRepeating("ping", 0.0f, 0.05f);
  Object::destroy(r->gameObject());
  frames(1);
  journal().clear();
  frames(10);
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(engine_->scheduler().size(), 0u);
}

namespace {
Routine counting(std::vector<std::string>* log) {
  log->push_back("begin");
  co_await WaitFrames{2};
  log->push_back("after 2 frames");
  co_await WaitSeconds{0.1f};
  log->push_back("after 0.1 s");
  co_await WaitRealtime{0.05f};
  log->push_back("after real 0.05 s");
}

Routine inner(std::vector<std::string>* log) {
  log->push_back("inner begin");
  co_await WaitFrames{1};
  log->push_back("inner end");
}

Routine outer(std::vector<std::string>* log) {
  log->push_back("outer begin");
  co_await inner(log);
  log->push_back("outer end");
}
}  // namespace

TEST_F(EngineTest, RoutinesWaitForFramesTimeAndChildren) {
  Recorder* r = make("R");
  std::vector<std::string> log;
  r->startCoroutine(counting(&log));
  EXPECT_EQ(log, (Lines{"begin"}));  // runs at once until its first wait
  frames(1);
  EXPECT_EQ(log.size(), 1u);
  frames(1);
  EXPECT_EQ(log.back(), "after 2 frames");
  frames(5);  // 0.083 s
  EXPECT_EQ(log.size(), 2u);
  frames(1);  // 0.1 s
  EXPECT_EQ(log.back(), "after 0.1 s");
  Time::setTimeScale(0);  // real-time waits go on
  frames(2);
  EXPECT_EQ(log.back(), "after 0.1 s");
  frames(2);
  EXPECT_EQ(log.back(), "after real 0.05 s");
  Time::setTimeScale(1);

  std::vector<std::string> nested;
  r->startCoroutine(outer(&nested));
  EXPECT_EQ(nested, (Lines{"outer begin", "inner begin"}));
  frames(1);
  EXPECT_EQ(nested, (Lines{"outer begin", "inner begin", "inner end", "outer end"}));
  frames(1);
  EXPECT_EQ(engine_->routines().size(), 0u);
}

TEST_F(EngineTest, RoutinesWaitForAsyncOperationsAndStopWithTheirOwner) {
  Recorder* r = make("R");
  auto op = std::make_shared<AsyncOperation>();
  std::vector<std::string> log;
  auto waiting = [](AsyncOperationPtr o, std::vector<std::string>* l) -> Routine {
    co_await o;
    l->push_back("done");
  };
  r->startCoroutine(waiting(op, &log));
  frames(3);
  EXPECT_TRUE(log.empty());
  op->finish();
  frames(1);
  EXPECT_EQ(log, (Lines{"done"}));

  std::vector<std::string> never;
  auto forever = [](std::vector<std::string>* l) -> Routine {
    for (;;) {
      co_await WaitFrames{1};
      l->push_back("tick");
    }
  };
  r->startCoroutine(forever(&never));
  frames(2);
  EXPECT_EQ(never.size(), 2u);
  r->gameObject()->setActive(false);  // deactivation stops routines
  frames(2);
  EXPECT_EQ(never.size(), 2u);
  EXPECT_EQ(engine_->routines().size(), 0u);
}

TEST_F(EngineTest, EventListenersMutatedWhileRaised) {
  Event<int> ev;
  std::vector<std::string> log;
  Subscription first, second, late;
  first = ev.addListener([&](int v) {
    log.push_back("first " + std::to_string(v));
    second.reset();  // not yet called: skipped this time
    if (!late) late = ev.addListener([&](int x) { log.push_back("late " + std::to_string(x)); });
  });
  second = ev.addListener([&](int v) { log.push_back("second " + std::to_string(v)); });
  ev.addPermanentListener([&](int v) {
    log.push_back("third " + std::to_string(v));
    first.reset();  // itself already called: fine
    if (v == 1) ev.invoke(2);  // nested raise sees the current list
  });
  ev.invoke(1);
  EXPECT_EQ(log, (Lines{"first 1", "third 1", "third 2", "late 2"}));
  log.clear();
  ev.invoke(3);
  EXPECT_EQ(log, (Lines{"third 3", "late 3"}));
  EXPECT_EQ(ev.listenerCount(), 2u);
  ev.removeAllListeners();
  EXPECT_FALSE(late);  // its listener went with the others
  ev.invoke(4);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(EngineTest, PersistentListenersCallByNameWithFixedOrEventArgument) {
  Recorder* r = make("R");
  Event<int> ev;
  ev.persistent.push_back({Ref<Object>(r), "pingWith", Arg(5), true});
  ev.persistent.push_back({Ref<Object>(r), "pingWith", Arg(), false});
  ev.persistent.push_back({Ref<Object>(r->gameObject()), "setActive", Arg(false), true});
  journal().clear();
  ev.invoke(9);
  EXPECT_EQ(journal(), (Lines{"R:pingWith 5", "R:pingWith 9", "R:onDisable"}));
  EXPECT_FALSE(r->gameObject()->activeSelf());
}

// Every call due in one pass runs in the order of its due time, then of scheduling; cancelled
// calls and calls of dead owners never run and leave the list.
TEST_F(EngineTest, DelayedCallsDueInOnePassRunInDueThenSchedulingOrder) {
  Scheduler s;
  GameObject* a = GameObject::create("A");
  GameObject* b = GameObject::create("B");
  GameObject* dead = GameObject::create("Dead");
  Lines ran;
  auto call = [&ran](const char* name) { return [&ran, name] { ran.emplace_back(name); }; };
  s.schedule(a, "a", call("a"), 0.3);
  s.schedule(a, "b", call("b"), 0.1);
  s.schedule(b, "c", call("c"), 0.1);
  s.schedule(a, "r", call("r"), 0.1, 0.15);
  Scheduler::CallId x = s.schedule(b, "x", call("x"), 0.2);
  s.schedule(b, "n", call("n"), 0.05);
  s.schedule(dead, "d", call("d"), 0.0);
  s.schedule(b, "s", [&] {
    ran.emplace_back("s");
    s.schedule(b, "s2", call("s2"), 0.0);  // due now: after every earlier due call of this pass
  }, 0.2);
  s.cancel(x);
  s.cancelNamed(b, "n");
  EXPECT_FALSE(s.hasNamed(b, "n"));
  EXPECT_TRUE(s.hasNamed(b, "c"));
  Object::destroyImmediate(dead);
  frames(30);  // half a second of game time
  s.run();
  EXPECT_EQ(ran, (Lines{"b", "c", "r", "s", "r", "a", "r", "s2"}));
  EXPECT_EQ(s.size(), 1u);  // the repeating call
  EXPECT_TRUE(s.has(a));
  EXPECT_FALSE(s.has(b));
  s.cancelAll(a);
  EXPECT_FALSE(s.has(a));
  ran.clear();
  frames(30);
  s.run();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(s.size(), 0u);
}

// Calls scheduled in and out of due order, in runs and scattered, with ties, some cancelled
// and some repeating: each pass runs exactly the due ones, by due time and then scheduling.
TEST_F(EngineTest, DelayedCallsScheduledInAnyOrderRunSortedByDueThenScheduling) {
  Scheduler s;
  GameObject* owner = GameObject::create("Owner");
  struct Scheduled {
    double due;
    int order;
    Scheduler::CallId id;
  };
  std::vector<Scheduled> all;
  std::vector<int> ran;
  Random random(7);
  for (int i = 0; i < 400; ++i) {
    // Runs of one delay (the usual case), then scattered delays, with ties among them.
    double delay = i < 100 ? 0.25 : i < 150 ? 0.05 * (i - 100) : 0.01 * random.range(0, 60);
    Scheduler::CallId id = s.schedule(owner, "c", [&ran, i] { ran.push_back(i); }, delay);
    all.push_back({delay, i, id});
  }
  for (int i = 3; i < 400; i += 7) s.cancel(all[size_t(i)].id);
  std::vector<std::vector<int>> expected(4);
  for (const Scheduled& c : all) {
    if (c.order >= 3 && (c.order - 3) % 7 == 0) continue;
    // Frames of 1/60 s, a pass after 10, 20, 35 and 200 frames: no delay falls on a pass's time.
    int pass = c.due < 10 / 60.0 ? 0 : c.due < 20 / 60.0 ? 1 : c.due < 35 / 60.0 ? 2 : 3;
    expected[size_t(pass)].push_back(c.order);
  }
  for (auto& e : expected)
    std::stable_sort(e.begin(), e.end(), [&all](int a, int b) { return all[size_t(a)].due < all[size_t(b)].due; });
  const int passFrames[] = {10, 20, 35, 200};
  int frame = 0;
  for (int pass = 0; pass < 4; ++pass) {
    SCOPED_TRACE(pass);
    const int until = passFrames[size_t(pass)];
    frames(until - frame);
    frame = until;
    ran.clear();
    s.run();
    EXPECT_EQ(ran, expected[size_t(pass)]);
  }
  EXPECT_EQ(s.size(), 0u);
}

// Calls of many owners, ended by owner, by name and by id in a mixed pattern: what each
// owner still has, and what runs, follow the calls left and nothing else.
TEST_F(EngineTest, DelayedCallsOfManyOwnersEndByOwnerNameAndId) {
  Scheduler s;
  const int owners = 300;  // enough for the owner lookup to grow a few times
  std::vector<GameObject*> objects;
  std::vector<std::vector<Scheduler::CallId>> ids(owners);
  std::vector<int> ran(owners, 0);
  for (int i = 0; i < owners; ++i) objects.push_back(GameObject::create(engine::cat("O", i)));
  for (int i = 0; i < owners; ++i)
    for (const char* name : {"a", "b", "c"})
      ids[size_t(i)].push_back(s.schedule(objects[size_t(i)], name, [&ran, i] { ++ran[size_t(i)]; }, 0.1));
  // Left per owner, by i % 5: 0 none (all), 1 b and c (name), 2 a and c (id), 3 all three, 4 none (each by name).
  const int leftOf[5] = {0, 2, 2, 3, 0};
  std::vector<int> expected(owners);
  for (int i = 0; i < owners; ++i) {
    GameObject* o = objects[size_t(i)];
    switch (i % 5) {
      case 0: s.cancelAll(o); break;
      case 1: s.cancelNamed(o, "a"); break;
      case 2: s.cancel(ids[size_t(i)][1]); break;
      case 3: break;
      case 4:
        for (const char* name : {"c", "a", "b"}) s.cancelNamed(o, name);
        break;
    }
    expected[size_t(i)] = leftOf[i % 5];
  }
  s.cancel(ids[2][1]);  // twice: no effect
  s.cancel(0);
  size_t left = 0;
  for (int i = 0; i < owners; ++i) {
    SCOPED_TRACE(i);
    GameObject* o = objects[size_t(i)];
    left += size_t(expected[size_t(i)]);
    EXPECT_EQ(s.has(o), expected[size_t(i)] > 0);
    EXPECT_EQ(s.hasNamed(o, "a"), i % 5 == 2 || i % 5 == 3);
    EXPECT_EQ(s.hasNamed(o, "b"), i % 5 == 1 || i % 5 == 3);
  }
  EXPECT_EQ(s.size(), left);
  frames(10);
  s.run();
  EXPECT_EQ(ran, expected);
  EXPECT_EQ(s.size(), 0u);
  for (GameObject* o : objects) EXPECT_FALSE(s.has(o));
}

// A slot freed by an ended call serves the next one; the old id and the old due time no
// longer reach it, and calls scheduled or cancelled from inside a due call take effect on
// the frame they say.
TEST_F(EngineTest, DelayedCallsReuseEndedSlotsWithoutOldIdsOrDueTimes) {
  Scheduler s;
  GameObject* a = GameObject::create("A");
  Lines ran;
  Scheduler::CallId old = s.schedule(a, "old", [&] { ran.emplace_back("old"); }, 0.49);
  s.schedule(a, "mid", [&] { ran.emplace_back("mid"); }, 0.49);
  s.cancel(old);
  Scheduler::CallId late = s.schedule(a, "late", [&] { ran.emplace_back("late"); }, 0.49);  // old's slot
  s.cancel(old);
  EXPECT_TRUE(s.hasNamed(a, "late"));
  Scheduler::CallId victim = 0;
  int repeats = 0;
  s.schedule(a, "first", [&] {
    ran.emplace_back("first");
    s.cancel(victim);  // due in this same pass: never runs
    s.schedule(a, "next", [&] { ran.emplace_back("next"); }, 0.04);  // on a later frame
  }, 0.09);
  victim = s.schedule(a, "victim", [&] { ran.emplace_back("victim"); }, 0.09);
  s.schedule(a, "rep", [&] {
    ran.emplace_back("rep");
    if (++repeats == 2) s.cancelNamed(a, "rep");  // ends itself while it runs
  }, 0.09, 0.09);
  std::vector<std::pair<int, Lines>> frameRuns;
  for (int f = 1; f <= 40; ++f) {
    frames(1);
    ran.clear();
    s.run();
    if (!ran.empty()) frameRuns.emplace_back(f, ran);
  }
  // Frames of 1/60 s: 0.09 s falls due on frame 6, 0.1 + 0.04 s on 9, 0.18 s on 11, 0.49 s on 30.
  EXPECT_EQ(frameRuns, (std::vector<std::pair<int, Lines>>{
                           {6, {"first", "rep"}}, {9, {"next"}}, {11, {"rep"}}, {30, {"mid", "late"}}}));
  EXPECT_EQ(s.size(), 0u);
  EXPECT_NE(late, old);
}

// The calls of a destroyed object let go of it: those of a behaviour within the frame of its
// destruction, those of an owner that died without cancelling them (a delayed destruction
// overtaken by an immediate one) by the next pass.
TEST_F(EngineTest, CallsOfDestroyedOwnersLetGoOfThem) {
  Recorder* r = make("R");
  r->invoke("ping", 100.0f);
  r->invokeRepeating("pingWith", 50.0f, 1.0f);
  GameObject* g = GameObject::create("G");
  Object::destroy(g, 100.0f);
  Ref<Object> invoker(r), object(g);
  ASSERT_EQ(engine_->scheduler().size(), 3u);
  Object::destroy(r->gameObject());
  Object::destroy(g);
  frames(1);
  EXPECT_FALSE(invoker);
  EXPECT_EQ(invoker.lifeBlock().use_count(), 1);  // this handle is the last one
  frames(1);
  EXPECT_FALSE(object);
  EXPECT_EQ(object.lifeBlock().use_count(), 1);
  EXPECT_EQ(engine_->scheduler().size(), 0u);
}
