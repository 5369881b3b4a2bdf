// Run-time listeners held by subscriptions: when a listener goes, also in the middle of a raise
// and when the event dies first.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

using namespace engine;

namespace {

TEST(Subscription, TheListenerLastsAsLongAsItsSubscription) {
  struct Case {
    const char* name;
    // Acts on the subscription of the listener under test; `other` is a second holder.
    std::function<void(Event<>& ev, Subscription& s, Subscription& other)> act;
    bool stillCalled;
    size_t listenersLeft;
  };
  const Case cases[] = {
      {"kept", [](Event<>&, Subscription&, Subscription&) {}, true, 1},
      {"reset", [](Event<>&, Subscription& s, Subscription&) { s.reset(); }, false, 0},
      {"reset twice", [](Event<>&, Subscription& s, Subscription&) { s.reset(); s.reset(); }, false, 0},
      {"moved into a holder that dies",
       [](Event<>&, Subscription& s, Subscription&) { Subscription gone = std::move(s); }, false, 0},
      {"moved into a holder that lives, the moved-from reset",
       [](Event<>&, Subscription& s, Subscription& other) {
         other = std::move(s);
         s.reset();
       },
       true, 1},
      {"assigned another listener",
       [](Event<>& ev, Subscription& s, Subscription&) { s = ev.addListener([] {}); }, false, 1},
      {"assigned over a holder that had a listener",
       [](Event<>& ev, Subscription& s, Subscription& other) {
         other = ev.addListener([] {});
         other = std::move(s);
       },
       true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Event<> ev;
    int calls = 0;
    Subscription other;
    Subscription s = ev.addListener([&] { ++calls; });
    EXPECT_TRUE(s);
    c.act(ev, s, other);
    ev.invoke();
    EXPECT_EQ(calls, c.stillCalled ? 1 : 0);
    EXPECT_EQ(ev.listenerCount(), c.listenersLeft);
    EXPECT_EQ(size_t(bool(s)) + size_t(bool(other)), c.listenersLeft) << "a holder is set while its listener is on";
  }
}

TEST(Subscription, GoesAtTheEndOfItsScope) {
  Event<int> ev;
  std::vector<int> heard;
  {
    Subscription s = ev.addListener([&](int v) { heard.push_back(v); });
    ev.invoke(1);
  }
  ev.invoke(2);
  EXPECT_EQ(heard, std::vector<int>{1});
  EXPECT_EQ(ev.listenerCount(), 0u);
  ev.addPermanentListener([&](int v) { heard.push_back(-v); });
  ev.invoke(3);
  EXPECT_EQ(heard, (std::vector<int>{1, -3})) << "a permanent listener stays without a holder";
}

TEST(Subscription, OutlivesItsEvent) {
  int calls = 0;
  Subscription s;
  {
    auto ev = std::make_unique<Event<>>();
    s = ev->addListener([&] { ++calls; });
    ev->invoke();
  }
  EXPECT_FALSE(s);
  s.reset();  // nothing left to remove from
  Subscription moved = std::move(s);
  EXPECT_FALSE(moved);
  EXPECT_EQ(calls, 1);
}

TEST(Subscription, CopiesOfAnEventTakeOnlyItsPersistentListeners) {
  Event<> ev;
  int calls = 0;
  Subscription s = ev.addListener([&] { ++calls; });
  Event<> copy = ev;
  copy.invoke();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(copy.listenerCount(), 0u);
  Event<> assigned;
  Subscription onAssigned = assigned.addListener([&] { calls += 10; });
  assigned = ev;  // keeps its own run-time listeners
  assigned.invoke();
  EXPECT_EQ(calls, 10);
  s.reset();
  EXPECT_EQ(ev.listenerCount(), 0u);
  EXPECT_EQ(assigned.listenerCount(), 1u);
}

// Dropping subscriptions while the event is being raised follows the raise rules.
TEST(Subscription, DroppedDuringARaise) {
  Event<int> ev;
  std::vector<std::string> log;
  Subscription first, second, third;
  std::optional<Subscription> fourth;
  first = ev.addListener([&](int v) {
    log.push_back("first " + std::to_string(v));
    third.reset();  // its turn has not come: skipped this time
    fourth.reset();  // the holder itself goes
  });
  second = ev.addListener([&, tag = std::string("second")](int v) {
    second.reset();  // its own: it finishes this call, its captures intact
    log.push_back(tag + " " + std::to_string(v));
    first.reset();  // already called: fine
  });
  third = ev.addListener([&](int v) { log.push_back("third " + std::to_string(v)); });
  fourth = ev.addListener([&](int v) { log.push_back("fourth " + std::to_string(v)); });
  Subscription last = ev.addListener([&](int v) { log.push_back("last " + std::to_string(v)); });
  ev.invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first 1", "second 1", "last 1"}));
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(ev.listenerCount(), 1u);
  log.clear();
  ev.invoke(2);
  EXPECT_EQ(log, std::vector<std::string>{"last 2"});
}

TEST(Subscription, DroppedInsideANestedRaise) {
  Event<int> ev;
  std::vector<std::string> log;
  Subscription outer, inner;
  outer = ev.addListener([&](int v) {
    log.push_back("outer " + std::to_string(v));
    if (v == 1) ev.invoke(2);
    outer.reset();
  });
  inner = ev.addListener([&](int v) {
    log.push_back("inner " + std::to_string(v));
    inner.reset();  // in the nested raise: the outer raise skips it
  });
  ev.invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"outer 1", "outer 2", "inner 2"}));
  EXPECT_EQ(ev.listenerCount(), 0u);
}

// A listener can own the subscription of another listener of the same event; when the first
// goes, the second goes with it.
TEST(Subscription, AListenerOwningAnotherSubscriptionTakesItAlong) {
  for (bool byEventDeath : {false, true}) {
    SCOPED_TRACE(byEventDeath ? "the event dies" : "the owner is reset");
    auto ev = std::make_unique<Event<>>();
    int calls = 0;
    // The owning listener comes first, so it dies while the other is still on the list.
    auto held = std::make_shared<Subscription>();
    Subscription owner = ev->addListener([held] {});
    *held = ev->addListener([&] { ++calls; });
    held.reset();
    if (byEventDeath) {
      ev.reset();
      EXPECT_FALSE(owner);
      continue;
    }
    owner.reset();
    EXPECT_EQ(ev->listenerCount(), 0u);
    ev->invoke();
    EXPECT_EQ(calls, 0);
  }
}

}  // namespace

// A listener removed outside a raise lets go of its captures at once, also when they drop
// another subscription to the same event; the rest keep their order through many removals.
TEST(Subscription, RemovedListenersLetGoAtOnceAndTheRestKeepTheirOrder) {
  Event<int> e;
  std::vector<int> calls;
  auto token = std::make_shared<int>(0);
  std::vector<Subscription> subs;
  for (int i = 0; i < 40; ++i) subs.push_back(e.addListener([&calls, i, token](int) { calls.push_back(i); }));
  for (int i = 0; i < 40; i += 3) {
    long before = token.use_count();
    subs[size_t(i)].reset();
    EXPECT_EQ(token.use_count(), before - 1) << "listener " << i;
  }
  // Listener 40 holds the subscription of listener 1: removing 40 removes 1.
  subs.push_back(e.addListener([&calls, held = std::make_shared<Subscription>(std::move(subs[1]))](int) { calls.push_back(40); }));
  subs.back().reset();
  e.invoke(0);
  std::vector<int> expected;
  for (int i = 0; i < 40; ++i)
    if (i % 3 != 0 && i != 1) expected.push_back(i);
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(e.listenerCount(), expected.size());
  subs.push_back(e.addListener([&calls](int) { calls.push_back(99); }));
  calls.clear();
  e.invoke(0);
  expected.push_back(99);
  EXPECT_EQ(calls, expected);
}
