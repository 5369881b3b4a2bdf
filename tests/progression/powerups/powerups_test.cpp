#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../timed/TimedFixture.h"
#include "economy/Currency.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Log.h"
#include "framework/data/JSONIO.h"
#include "progression/ProgressionContract.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/powerups/PowerupActivationSettings.h"
#include "progression/powerups/PowerupActivator.h"
#include "progression/powerups/PowerupDisplay.h"
#include "progression/powerups/PowerupSetActive.h"
#include "progression/powerups/Powerups.h"
#include "services/Analytics.h"
#include "ui/InGameNotificator.h"

using namespace engine;

namespace timedtest {

// Each launch: the powerup catalog (a magnet with its own duration of 120 seconds, a shield
// without one), the inventory, the banners and the registry with its default settings.
class PowerupsTest : public TimedTest {
protected:
  void SetUp() override {
    TimedTest::SetUp();
    ASSERT_TRUE(JSONIO::writeToPrefs(*JSONNode::parse(R"({"items": [
      {"id": "magnet", "title": "Magnet", "description": "Coins come to you", "icon": "", "duration": 120},
      {"id": "shield", "title": "Shield", "description": "One free hit", "icon": ""}]})"),
                                     "PowerupTestCatalog", false));
    world();
  }
  void world() {
    banners = make<InGameNotificator>("Banners");
    make<Analytics>("Analytics", [](Analytics& a) { a.debug = true; });
    catalog = make<Catalog>("PowerupCatalog", [](Catalog& k) {
      k.storageName = "PowerupTestCatalog";
      k.readOnAwake = true;
      k.readOnly = true;
    });
    inventory = make<Inventory>("PowerupInventory", [&](Inventory& inv) {
      inv.storageName = "PowerupTestInventory";
      inv.readOnAwake = true;
      inv.referenceCatalog = Ref<Catalog>(catalog);
    });
    settings = make<PowerupActivationSettings>("Settings", [](PowerupActivationSettings& s) { configure(s); });
    powerups = make<Powerups>("Powerups", [&](Powerups& p) {
      p.timerPrefsId = PrefsId(bundle, "Powerups");
      p.powerupCatalog = Ref<Catalog>(catalog);
      p.powerupInventory = Ref<Inventory>(inventory);
      p.defaultActivationSettings = Ref<PowerupActivationSettings>(settings);
      p.powerUpEndedNotification = std::make_shared<NotificationContent>("", "${name} has worn off.");
      p.startPowerupImmediatelyMessage.title = "Start ${name} now?";
      p.powerupActiveStartLaterMessage.title = "${name} is already on";
    });
    frames(1);
  }
  // Settings of 300 seconds that take a per-item duration from "duration".
  static void configure(PowerupActivationSettings& s) {
    s.timerTemplate.duration = 300;
    s.activatedMessage.title = "${name} is on";
    s.activatedMessage.content = "${description} for ${time}";
    s.setTimeFromItemDataKey = "duration";
    s.analyticsId = "PowerupActivated";
  }
  ItemPtr item(const std::string& id) const { return catalog->getItemWithId(id); }
  double secondsOf(const std::string& id) const {
    const Powerups::ActivePowerup* running = powerups->isPowerupActivated(id);
    return running && running->timer ? running->timer->duration : -1;
  }
  int held(const std::string& id) const {
    int n = 0;
    for (const ItemPtr& i : inventory->items) n += i && i->_idOrEmpty() == id;
    return n;
  }

  InGameNotificator* banners = nullptr;
  Catalog* catalog = nullptr;
  Inventory* inventory = nullptr;
  PowerupActivationSettings* settings = nullptr;
  Powerups* powerups = nullptr;
};

// An activation starts, takes one from the inventory, confirms and reports; one of a powerup
// that already runs or that the catalog lacks changes nothing and confirms nothing.
TEST_F(PowerupsTest, OnlyAPowerupThatStartsIsConfirmed) {
  struct Case {
    const char* name;
    const char* id;
    bool runningBefore;
    bool starts;
  };
  const Case cases[] = {{"fresh", "magnet", false, true},
                        {"already running", "magnet", true, false},
                        {"not in the catalog", "rocket", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    powerups->activePowerups.clear();
    inventory->clear(true);
    if (c.runningBefore) ASSERT_TRUE(settings->activatePowerup(item(c.id)));
    answerBoxes(MessageBox::Result::OK);
    frames(1);
    ItemPtr given = item(c.id) ? inventory->add(item(c.id)) : nullptr;
    frames(1);
    answerBoxes(MessageBox::Result::CANCEL);  // the offer of the received one
    ItemPtr stranger = Item::createPrototype(*JSONNode::parse(R"({"id": "rocket", "title": "Rocket"})"));
    const int timersBefore = int(timers->items.size());
    LogCapture log;
    const bool started = settings->activatePowerup(given ? given : stranger);
    frames(1);
    EXPECT_EQ(started, c.starts);
    EXPECT_EQ(int(timers->items.size()), timersBefore + (c.starts ? 1 : 0));
    EXPECT_EQ(boxTitles(), c.starts ? std::vector<std::string>{"Magnet is on"} : std::vector<std::string>{});
    if (given) EXPECT_EQ(held(c.id), c.starts ? 0 : 1) << "one is taken only for a start";
    int events = 0;
    for (const auto& line : log.lines()) events += line.text.find("PowerupActivated") != std::string::npos;
    EXPECT_EQ(events, c.starts ? 1 : 0);
    answerBoxes(MessageBox::Result::OK);
  }
}

// The template runs 300 seconds; an item's own "duration" replaces it for that activation
// only, and a duration that is no positive number leaves the template's.
TEST_F(PowerupsTest, TheDurationIsTheItemsOwnOrTheTemplates) {
  ASSERT_TRUE(settings->activatePowerup(item("magnet")));
  ASSERT_TRUE(settings->activatePowerup(item("shield")));
  EXPECT_DOUBLE_EQ(secondsOf("magnet"), 120);
  EXPECT_DOUBLE_EQ(secondsOf("shield"), 300) << "the magnet's 120 seconds do not carry over";
  EXPECT_DOUBLE_EQ(settings->timerTemplate.duration, 300);

  const double odd[] = {-5, 0, std::numeric_limits<double>::infinity(), std::nan("")};
  for (double seconds : odd) {
    SCOPED_TRACE(seconds);
    JSONNode data = *JSONNode::parse(R"({"id": "magnet"})");
    data.set("duration", JSONNode(seconds));
    EXPECT_DOUBLE_EQ(settings->timerFor(*Item::createPrototype(data)).duration, 300);
  }
}

// A running powerup survives a restart with its time left; once its time ran out while the
// game was closed, the first frames end it with the banner and switch its objects off.
TEST_F(PowerupsTest, ARestartKeepsThePowerupUntilItsTimeIsOut) {
  ASSERT_TRUE(settings->activatePowerup(item("magnet")));
  relaunch(50);
  world();
  const Powerups::ActivePowerup* running = powerups->isPowerupActivated("magnet");
  ASSERT_TRUE(running);
  EXPECT_NEAR(running->timer->_secsLeft(), 70, 1);
  ProgressionContract contract;
  EXPECT_EQ(contract.runningPowerup("magnet"), running->timer);
  EXPECT_EQ(contract.runningPowerup("shield"), nullptr);

  relaunch(100);
  GameObject* effect = GameObject::create("Effect");
  world();
  make<PowerupSetActive>("Switch", [&](PowerupSetActive& s) {
    s.target = Ref<GameObject>(effect);
    s.activateWithPowerup = "magnet";
  });
  frames(3);
  EXPECT_FALSE(powerups->isPowerupActivated("magnet"));
  EXPECT_FALSE(effect->activeSelf());
  EXPECT_EQ(banners->shownTexts(), (std::deque<std::string>{"Magnet has worn off."}));
}

// The switched object follows the registry: on at a start, off when the powerup ends while it
// is on screen, and as the registry says at the next enable.
TEST_F(PowerupsTest, TheSwitchedObjectFollowsStartAndEnd) {
  GameObject* holder = GameObject::create("Holder");
  GameObject* effect = GameObject::create("Effect", holder);
  make<PowerupSetActive>("Switch", [&](PowerupSetActive& s) {
    s.target = Ref<GameObject>(effect);
    s.activateWithPowerup = "magnet";
  }, holder);
  frames(1);
  EXPECT_FALSE(effect->activeSelf());
  ASSERT_TRUE(settings->activatePowerup(item("magnet")));
  EXPECT_TRUE(effect->activeSelf());
  clock.advance(121);
  frames(2);
  EXPECT_FALSE(effect->activeSelf()) << "the end switches it off at once";

  holder->setActive(false);
  ASSERT_TRUE(settings->activatePowerup(item("magnet")));
  effect->setActive(false);
  holder->setActive(true);
  EXPECT_TRUE(effect->activeSelf()) << "the enable follows the registry";
}

// A received powerup is offered at once; with the same powerup running the notice opens and
// its OK starts nothing, and the received one stays in the inventory.
TEST_F(PowerupsTest, AReceivedPowerupIsOffered) {
  inventory->add(item("shield"));
  frames(1);
  EXPECT_EQ(boxTitles(), std::vector<std::string>{"Start Shield now?"});
  answerBoxes(MessageBox::Result::OK);
  frames(1);
  EXPECT_DOUBLE_EQ(secondsOf("shield"), 300);
  EXPECT_EQ(held("shield"), 0);
  answerBoxes(MessageBox::Result::OK);

  inventory->add(item("shield"));
  frames(1);
  EXPECT_EQ(boxTitles(), std::vector<std::string>{"Shield is already on"});
  const size_t timersBefore = timers->items.size();
  answerBoxes(MessageBox::Result::OK);
  frames(1);
  EXPECT_EQ(timers->items.size(), timersBefore);
  EXPECT_EQ(held("shield"), 1);
  EXPECT_TRUE(boxTitles().empty()) << "no confirmation of a start that did not happen";
}

// The paid offer: hidden while any powerup runs (its limiter still counts the enable); it
// takes its price only for a powerup that can start, and a failed payment starts nothing.
class PowerupActivatorTest : public PowerupsTest {
protected:
  PowerupActivator* offer(float price) {
    GameObject* panel = GameObject::create("Panel");
    return make<PowerupActivator>("Offer", [&](PowerupActivator& a) {
      configure(a);
      a.decreaseFromInventory = false;
      a.powerupIds = {"shield"};
      a.target = Ref<GameObject>(panel);
      a.activationPrice = CurrencyValue(coins, price);
      a.askToViewMessage.boxType = MessageBox::Type::SILENT;
    });
  }
};

TEST_F(PowerupActivatorTest, ItChargesOnlyForAPowerupThatStarts) {
  struct Case {
    const char* name;
    float coinsHeld;
    bool shieldRunning;
    bool starts;
  };
  const Case cases[] = {{"paid", 100, false, true}, {"already running", 100, true, false}, {"too poor", 10, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    powerups->activePowerups.clear();
    PowerupActivator* a = offer(50);
    frames(1);
    ASSERT_TRUE(a->target->activeSelf());
    ASSERT_TRUE(a->currentPowerup);
    if (c.shieldRunning) ASSERT_TRUE(settings->activatePowerup(item("shield")));
    answerBoxes(MessageBox::Result::OK);
    coins->amount = c.coinsHeld;
    const size_t timersBefore = timers->items.size();
    a->askToActivate();
    frames(1);
    EXPECT_FLOAT_EQ(coins->amount, c.starts ? c.coinsHeld - 50 : c.coinsHeld);
    EXPECT_EQ(timers->items.size(), timersBefore + (c.starts ? 1 : 0));
    EXPECT_EQ(a->target->activeSelf(), !c.starts) << "the offer hides after its start";
    answerBoxes(MessageBox::Result::CANCEL);
  }
}

TEST_F(PowerupActivatorTest, ItStaysHiddenWhileAnyPowerupRuns) {
  ASSERT_TRUE(settings->activatePowerup(item("magnet")));
  answerBoxes(MessageBox::Result::OK);
  GameObject* panel = GameObject::create("Panel");
  PowerupActivator* a = make<PowerupActivator>("Offer", [&](PowerupActivator& o) {
    o.powerupIds = {"shield"};
    o.target = Ref<GameObject>(panel);
    o.limit.limitType = GameplayStatLimitter::LimitType::GAMEPLAYS;
    o.limit.limitId = "PowerupOffer";
    o.limit.maxRepeats = 5;
  });
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(a->limit.repeatedTimes, 1) << "the enable counts a use";
}

// The display shows the time left every second until the end, then the finished object, and
// stops refreshing.
TEST_F(PowerupsTest, TheDisplayStopsAtTheEnd) {
  ASSERT_TRUE(settings->activatePowerup(item("magnet")));
  GameObject* running = GameObject::create("Running");
  GameObject* finished = GameObject::create("Finished");
  PowerupDisplay* display = make<PowerupDisplay>("Display", [&](PowerupDisplay& d) {
    d.showWhenTimerIsRunning = Ref<GameObject>(running);
    d.showWhenTimerIsFinished = Ref<GameObject>(finished);
    d.autoSetToFirstActive = true;
  });
  ASSERT_TRUE(display->timer);
  EXPECT_TRUE(running->activeSelf());
  EXPECT_FALSE(finished->activeSelf());
  clock.advance(121);
  play(1.5f);
  EXPECT_TRUE(display->closed);
  EXPECT_TRUE(finished->activeSelf());
  EXPECT_FALSE(running->activeSelf());
  display->updateAmount("stale");
  play(3);
  EXPECT_EQ(display->_shownText(), "stale") << "no refresh after the end";
}

// An achievement of a powerup completes while that powerup runs.
TEST_F(PowerupsTest, APowerupAchievementCompletesWhileItRuns) {
  AchievementManager* achievements = make<AchievementManager>("Achievements", [](AchievementManager& m) {
    AchievementManager::Achievement a;
    a.achivementType = AchievementManager::Achievement::AchivementType::POWERUP_ACTIVATION;
    a.powerupId = "shield";
    m.achievements.push_back(a);
  });
  EXPECT_EQ(achievements->checkForCompletion(), 0);
  ASSERT_TRUE(settings->activatePowerup(item("shield")));
  EXPECT_EQ(achievements->checkForCompletion(), 1);
}

}  // namespace timedtest
