#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../timed/TimedFixture.h"
#include "economy/containers/ItemContainer.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Object.h"
#include "engine/platform/Prefs.h"
#include "framework/data/JSONIO.h"
#include "progression/daily/TimedUnlocker.h"
#include "progression/daily/TimedUnlockerAccess.h"
#include "progression/daily/TimedUnlockerView.h"
#include "progression/rewards/ContainerOpener.h"
#include "progression/timed/TimedAccess.h"

using namespace engine;

namespace timedtest {

namespace {
constexpr double DAY = 86400;
}

// Launches with a catalog of five hats, each owned once at most, an opener, and a daily reward
// over them behind its gate.
class DailyTest : public TimedTest {
protected:
  void SetUp() override {
    TimedTest::SetUp();
    world();
  }
  // The catalog, the inventory and the opener of each launch.
  void world() {
    ASSERT_TRUE(JSONIO::writeToPrefs(*JSONNode::parse(R"({"items": [
      {"id": "hat_cap", "title": "Red cap", "icon": "sprites/hat_cap", "maxAmount": 1},
      {"id": "hat_leaf", "title": "Leaf", "maxAmount": 1},
      {"id": "hat_crown", "title": "Crown", "maxAmount": 1},
      {"id": "hat_sun", "title": "Sun hat", "maxAmount": 1},
      {"id": "hat_bow", "title": "Bow", "maxAmount": 1}]})"), "DailyTestCatalog", false));
    catalog = make<Catalog>("Hats", [](Catalog& k) {
      k.storageName = "DailyTestCatalog";
      k.readOnAwake = true;
      k.readOnly = true;
    });
    hats = make<Inventory>("HatInventory", [&](Inventory& inv) {
      inv.storageName = "DailyTestHats";
      inv.readOnAwake = true;
      inv.referenceCatalog = Ref<Catalog>(catalog);
    });
    make<ContainerOpener>("Opener", [](ContainerOpener& o) { o.openResultInfoForItems.title = "You got ${name}"; });
  }
  void relaunchWorld(double closedSeconds) {
    relaunch(closedSeconds);
    world();
  }
  // A first launch again: nothing stored.
  void freshWorld() {
    engine_.reset();
    Prefs::deleteAll();
    launch();
    world();
  }
  // The gate and the reward over the hats, woken and started; `draw` gives the selector's value.
  TimedUnlocker* daily(std::vector<int> days, std::function<float()> draw = {}) {
    gate = make<TimedAccess>("DailyGate", [&](TimedAccess& a) {
      a.prefsId = PrefsId(bundle, "DailyGate");
      a.accessTimerTemplate.duration = 3600;
      a.informAccessNotifys = {std::make_shared<NotificationContent>("Daily gift", "")};
    });
    TimedUnlocker* u = make<TimedUnlocker>("Daily", [&](TimedUnlocker& t) {
      t.timer = Ref<TimedAccess>(gate);
      t.prefsId = PrefsId(bundle, "Daily");
      t.daysBetweenRewards = days;
      t.notificationTemplate = "Claim the {0} now!";
      auto rule = std::make_shared<RandomContainerSelector::FillItemsFrom>();
      rule->addAllItemsFrom = Ref<Catalog>(catalog);
      rule->addAllCatalogItemsTo = Ref<Inventory>(hats);
      t.rewardSelector.addItemsFrom.push_back(rule);
      t.rewardSelector.uniformValue = draw ? draw : [] { return 0.0f; };
    });
    frames(1);
    return u;
  }
  static std::string rewardId(const TimedUnlocker& u) {
    auto* c = dynamic_cast<ItemContainer*>(u.Reward().get());
    return c && c->_item() ? c->_item()->_idOrEmpty() : "(none)";
  }
  JSONNode stored() const { return PrefsId(bundle, "Daily").getJSONObject(); }

  Catalog* catalog = nullptr;
  Inventory* hats = nullptr;
  TimedAccess* gate = nullptr;
};

// The wait after n claims is the table's entry n, the last one serving for every later claim;
// an entry of 0 days makes the first reward claimable at the first check.
TEST_F(DailyTest, EachWaitFollowsTheTableOfDays) {
  struct Case {
    std::vector<int> days;
    std::vector<double> waits;  // before the first claim, the second...
  };
  const Case cases[] = {
      {{0, 1, 2}, {0, DAY, 2 * DAY, 2 * DAY}},
      {{1}, {DAY, DAY, DAY, DAY}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days.size());
    TimedUnlocker* u = daily(c.days);
    for (size_t n = 0; n < c.waits.size(); ++n) {
      SCOPED_TRACE(n);
      ASSERT_TRUE(gate->_accessTimer());
      EXPECT_EQ(gate->_accessTimer()->_duration(), c.waits[n]);
      if (c.waits[n] > 0) {
        clock.advance(c.waits[n] - 5);
        play(2);
        EXPECT_FALSE(u->RewardClaimable()) << "five seconds before the end";
        u->ClaimReward();
        EXPECT_EQ(hats->items.size(), n) << "a claim before the end gives nothing";
        clock.advance(5);
      }
      play(1.2f);
      EXPECT_TRUE(u->RewardClaimable());
      const std::string id = rewardId(*u);
      u->ClaimReward();
      ASSERT_EQ(hats->items.size(), n + 1);
      EXPECT_EQ(hats->items.back()->_idOrEmpty(), id);
      EXPECT_EQ(u->_numRewardsClaimed(), int(n + 1));
      EXPECT_FALSE(u->RewardClaimable());
      EXPECT_EQ(boxTitles().back(), "You got " + catalog->getItemWithId(id)->_data().getString("title", ""));
      EXPECT_NE(rewardId(*u), id) << "an owned hat is not drawn again";
    }
    freshWorld();
  }
}

// The end of the wait is noticed within about a second, once: one changed event, one stored flag.
TEST_F(DailyTest, TheEndOfTheWaitIsNoticedOnce) {
  TimedUnlocker* u = daily({1});
  int changes = 0;
  Subscription counted = u->timedRewardChangedEvent.addListener([&](std::shared_ptr<CommonContainer> c) {
    ++changes;
    EXPECT_EQ(c, u->Reward());
  });
  clock.advance(DAY);
  frames(1);
  EXPECT_TRUE(gate->hasAccess());
  play(1.1f);
  EXPECT_TRUE(u->RewardClaimable());
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(stored().get("currentAccess").boolValue());
  play(5);
  EXPECT_EQ(changes, 1);
}

// A restart keeps the wait and the claimable flag; the reward is drawn again.
TEST_F(DailyTest, ARestartKeepsTheWaitAndTheFlagWithANewReward) {
  float draw = 0;
  TimedUnlocker* u = daily({1}, [&] { return draw; });
  EXPECT_EQ(rewardId(*u), "hat_cap");
  EXPECT_EQ(gate->informAccessNotifys[0]->text, "Claim the Red cap now!");
  relaunchWorld(DAY / 2);
  draw = 1;
  u = daily({1}, [&] { return draw; });
  EXPECT_EQ(rewardId(*u), "hat_bow");
  EXPECT_EQ(gate->informAccessNotifys[0]->text, "Claim the Bow now!");
  ASSERT_TRUE(gate->_accessTimer());
  EXPECT_NEAR(gate->_accessTimer()->_secsLeft(), DAY / 2, 2);
  EXPECT_FALSE(u->RewardClaimable());
  clock.advance(DAY / 2);
  play(1.2f);
  ASSERT_TRUE(u->RewardClaimable());
  relaunchWorld(60);
  draw = 0.5f;
  u = daily({1}, [&] { return draw; });
  EXPECT_TRUE(u->RewardClaimable()) << "claimable from the first frame";
  EXPECT_EQ(rewardId(*u), "hat_crown");
  u->ClaimReward();
  EXPECT_EQ(hats->getAmountOfItemsWithId("hat_crown"), 1);
}

// Whatever is stored under the reward's key that is not the three values reads as a first
// launch: nothing claimed, not claimable, the wait started anew.
TEST_F(DailyTest, AMissingOrDamagedStoredObjectIsAFirstLaunch) {
  const char* damaged[] = {
      R"({})",
      R"("five")",
      R"({"lastClaimDay": 20000, "numRewardsClaimed": "two", "currentAccess": true})",
      R"({"lastClaimDay": 20000, "numRewardsClaimed": -3, "currentAccess": true})",
      R"({"lastClaimDay": 20000, "numRewardsClaimed": 2})",
      R"({"numRewardsClaimed": 2, "currentAccess": true})",
  };
  for (const char* value : damaged) {
    SCOPED_TRACE(value);
    daily({1, 3});
    relaunchWorld(DAY / 2);
    PrefsId(bundle, "Daily").setJSONObject(*JSONNode::parse(value));
    TimedUnlocker* u = daily({1, 3});
    EXPECT_EQ(u->_numRewardsClaimed(), 0);
    EXPECT_FALSE(u->RewardClaimable());
    ASSERT_TRUE(gate->_accessTimer());
    EXPECT_NEAR(gate->_accessTimer()->_secsLeft(), DAY, 2) << "the wait began again";
    EXPECT_EQ(stored().get("numRewardsClaimed").intValue(), 0);
    EXPECT_FALSE(stored().get("currentAccess").boolValue());
    freshWorld();
  }
  // The sound object, for contrast: two rewards claimed, claimable.
  daily({1, 3});
  relaunchWorld(DAY / 2);
  PrefsId(bundle, "Daily").setJSONObject(
      *JSONNode::parse(R"({"lastClaimDay": 20000, "numRewardsClaimed": 2, "currentAccess": true})"));
  TimedUnlocker* u = daily({1, 3});
  EXPECT_EQ(u->_numRewardsClaimed(), 2);
  EXPECT_TRUE(u->RewardClaimable());
  EXPECT_EQ(gate->_accessTimer()->_duration(), 3 * DAY);
}

// With every hat owned nothing is drawn: the gate keeps its own wait and starts none, the
// stored object is written all the same, and claiming gives nothing.
TEST_F(DailyTest, NothingToDrawLeavesTheGateAlone) {
  for (const auto& item : catalog->items) ASSERT_TRUE(hats->add(item));
  TimedUnlocker* u = daily({0});
  EXPECT_FALSE(u->HasReward());
  EXPECT_EQ(gate->_accessTimer(), nullptr);
  EXPECT_EQ(gate->accessTimerTemplate.duration, 3600);
  EXPECT_EQ(stored().get("numRewardsClaimed").intValue(), 0);
  play(1.5f);
  u->ClaimReward();
  EXPECT_EQ(hats->items.size(), catalog->items.size());
  EXPECT_FALSE(u->RewardClaimable());
  EXPECT_TRUE(boxTitles().empty());
}

// Each kind of element shows in its states: nothing drawn, waiting, claimable.
TEST(TimedUnlockerAccessTable, EachTypeShowsInItsStates) {
  using T = TimedUnlockerAccess::ActivationType;
  struct Case {
    T type;
    bool nothing, waiting, claimable;
  };
  const Case cases[] = {
      {T::ACTIVE_WHEN_TIMER_RUNNING, false, true, false},  {T::DEACTIVE_WHEN_TIMER_RUNNING, true, false, true},
      {T::ACTIVE_WHEN_CLAIMABLE, false, false, true},      {T::DEACTIVE_WHEN_CLAIMABLE, true, true, false},
      {T::ACTIVE_WHEN_NOTHING, true, false, false},        {T::DEACTIVE_WHEN_NOTHING, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    EXPECT_EQ(TimedUnlockerAccess::shownFor(c.type, false, false), c.nothing);
    EXPECT_EQ(TimedUnlockerAccess::shownFor(c.type, true, false), c.waiting);
    EXPECT_EQ(TimedUnlockerAccess::shownFor(c.type, true, true), c.claimable);
  }
}

// The elements follow the reward as its wait ends and it is claimed.
TEST_F(DailyTest, TheElementsFollowTheReward) {
  TimedUnlocker* u = daily({1});
  GameObject* wait = GameObject::create("Wait");
  GameObject* claim = GameObject::create("Claim");
  make<TimedUnlockerAccess>("Access", [&](TimedUnlockerAccess& a) {
    a.timedUnlocker = Ref<TimedUnlocker>(u);
    a.elements.resize(2);
    a.elements[0].target = Ref<Transform>(wait->transform());
    a.elements[0].activationType = TimedUnlockerAccess::ActivationType::ACTIVE_WHEN_TIMER_RUNNING;
    a.elements[1].target = Ref<Transform>(claim->transform());
    a.elements[1].activationType = TimedUnlockerAccess::ActivationType::ACTIVE_WHEN_CLAIMABLE;
  });
  EXPECT_TRUE(wait->activeSelf());
  EXPECT_FALSE(claim->activeSelf());
  clock.advance(DAY);
  play(1.2f);
  EXPECT_FALSE(wait->activeSelf());
  EXPECT_TRUE(claim->activeSelf());
  u->ClaimReward();
  EXPECT_TRUE(wait->activeSelf());
  EXPECT_FALSE(claim->activeSelf());
}

// The wait told in days rounded up (tomorrow for one), or as the time left.
TEST_F(DailyTest, TheViewTellsTheWait) {
  struct Case {
    int days;
    double left;
    bool roundUpToDays;
    std::string text;
  };
  const Case cases[] = {
      {2, 90000, true, "Come back in 2 days to get Red cap for free!"},
      {1, 3600, true, "Come back tomorrow to get Red cap for free!!"},
      {1, 3600, false, "Come back in 1h 0min to get Red cap for free!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TimedUnlocker* u = daily({c.days});
    clock.advance(c.days * DAY - c.left - 0.5);
    frames(1);
    auto* text = GameObject::create("Text")->addComponent<Text>();
    TimedUnlockerView* view = make<TimedUnlockerView>("View", [&](TimedUnlockerView& v) {
      v.unlocker = Ref<TimedUnlocker>(u);
      v.nextRewardDescription = Ref<Text>(text);
      v.roundUpToDays = c.roundUpToDays;
      v.showTimeUnits = true;
    });
    EXPECT_EQ(view->_rewardName(), "Red cap");
    EXPECT_EQ(text->text(), c.text);
    view->gameObject()->setActive(false);
    EXPECT_EQ(text->text(), "") << "a hidden view lets go of its text";
    freshWorld();
  }
  // Without a held timer the text stays as it was.
  TimedUnlocker* u = daily({1});
  gate->stopTiming();
  auto* text = GameObject::create("Text")->addComponent<Text>();
  text->setText("Daily gift");
  make<TimedUnlockerView>("View", [&](TimedUnlockerView& v) {
    v.unlocker = Ref<TimedUnlocker>(u);
    v.nextRewardDescription = Ref<Text>(text);
  });
  EXPECT_EQ(text->text(), "Daily gift");
}

}  // namespace timedtest
