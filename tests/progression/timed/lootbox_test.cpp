#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TimedFixture.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "framework/data/JSONIO.h"
#include "contracts/Levels.h"
#include "framework/data/JSONParamizerStatic.h"
#include "progression/lootbox/FirstWinLootbox.h"
#include "progression/lootbox/LootboxManager.h"
#include "support/ScopedContract.h"
#include "progression/lootbox/LootboxOpenerDialog.h"
#include "progression/rewards/ContainerOpener.h"
#include "progression/timed/TimedAccess.h"

using namespace engine;

namespace timedtest {

namespace {
// The lid's opening: a trigger starts it and, half a second in, it calls animationComplete
// on the dialog it animates.
constexpr const char* CHEST_CONTROLLER = R"({
  "parameters": [{"name": "open", "type": "trigger"}],
  "states": [{"name": "Closed"},
             {"name": "Opening", "clip": {"name": "Lid", "length": 1, "curves": [],
                                          "events": [{"time": 0.5, "function": "animationComplete"}]}}],
  "transitions": [{"from": "Closed", "to": "Opening", "conditions": [{"parameter": "open", "mode": "if"}]}]
})";
}  // namespace

// A chest of two rewards, 50 coins and a hat the player may own already, with one look.
class LootboxTest : public TimedTest {
protected:
  void SetUp() override {
    TimedTest::SetUp();
    coins->amount = 150;
    coins->unit.name = "coin";
    coins->unit.namePlural = "coins";
    ASSERT_TRUE(JSONIO::writeToPrefs(*JSONNode::parse(R"({"items": [{"id": "hat_crown", "title": "Crown",
      "maxAmount": 1}, {"id": "treasure_chest", "title": "Treasure chest"}]})"), "LootboxTestCatalog", false));
    world();
  }

  // The catalog, inventories, opener and dialog of each launch.
  void world() {
    catalog = make<Catalog>("Hats", [](Catalog& k) {
      k.storageName = "LootboxTestCatalog";
      k.readOnAwake = true;
      k.readOnly = true;
    });
    hats = inventoryOf("HatInventory");
    chests = inventoryOf("ChestInventory");
    opener = make<ContainerOpener>("Opener", [](ContainerOpener& o) {
      o.openResultInfoForValues.title = "You got ${name}";
      o.openResultInfoForItems.title = "You found ${name}";
    });
    GameObject* d = GameObject::create("ChestDialog");
    d->setActive(false);
    dialog = d->addComponent<LootboxOpenerDialog>();
    dialog->animationTrigger = "open";
    LootboxOpenerDialog::LootBox look;
    look.root = Ref<GameObject>(GameObject::create("Chest", d));
    animator = d->addComponent<Animator>();
    std::string error;
    animator->controller = AnimatorController::fromJSON(*JSONNode::parse(CHEST_CONTROLLER), "chest", error);
    EXPECT_TRUE(animator->controller) << error;
    look.animator = Ref<Animator>(animator);
    look.animLength = 1;
    dialog->lootBoxes.push_back(look);
    tapHint = GameObject::create("TapToOpen", d);
    dialog->hideWhenAnimated = Ref<GameObject>(tapHint);
  }

  Inventory* inventoryOf(const std::string& name) {
    return make<Inventory>(name, [&](Inventory& inv) {
      inv.storageName = "LootboxTest" + name;
      inv.readOnAwake = true;
      inv.referenceCatalog = Ref<Catalog>(catalog);
    });
  }

  // A chest with the coin and hat selectors, configured before it wakes.
  LootboxManager* chest(const std::function<void(LootboxManager&)>& configure = {}) {
    LootboxManager* m = make<LootboxManager>("Chest", [&](LootboxManager& c) {
      RandomContainerSelector coinsSelector;
      auto value = std::make_shared<AutoCommodityValue>(coins, 50);
      value->autoAdjust = false;
      coinsSelector.addAutoValues.push_back(std::make_shared<AutoCommodityValueContainer>(value));
      RandomContainerSelector hatSelector;
      auto rule = std::make_shared<RandomContainerSelector::FillItemsFrom>();
      rule->addAllItemsFrom = Ref<Catalog>(catalog);
      rule->addAllCatalogItemsTo = Ref<Inventory>(hats);
      rule->excludeIds = {"treasure_chest"};
      hatSelector.addItemsFrom.push_back(rule);
      c.rewardSelectors = {coinsSelector, hatSelector};
      c.openPrice = AutoCommodityValue(coins, 100);
      c.minimumRewardAmountNotAvailable.title = "No reward left";
      if (configure) configure(c);
    });
    frames(1);
    return m;
  }

  TimedAccess* freeGate() {
    TimedAccess* g = make<TimedAccess>("FreeChestGate", [this](TimedAccess& a) {
      a.prefsId = PrefsId(bundle, "FreeChest");
      a.accessTimerTemplate.duration = 24 * 3600;
    });
    frames(1);
    return g;
  }

  bool shown() const { return dialog->gameObject()->activeSelf() && dialog->_currentLootBox(); }
  bool ownsHat() const { return hats->hasItemWithId("hat_crown"); }

  Catalog* catalog = nullptr;
  Inventory* hats = nullptr;
  Inventory* chests = nullptr;
  ContainerOpener* opener = nullptr;
  LootboxOpenerDialog* dialog = nullptr;
  Animator* animator = nullptr;
  GameObject* tapHint = nullptr;
};

TEST_F(LootboxTest, FreeAndPaidOpeningsHandOutEachRewardOnce) {
  struct Case {
    const char* name;
    bool paid;
    float owned;
    bool gateCooling;
    bool opens;
    float coinsAfter;  // once the chest has opened (or not)
  };
  const Case cases[] = {
      {"free through an open gate", false, 150, false, true, 200},
      {"free while the gate cools down", false, 150, true, false, 150},
      {"paid", true, 150, false, true, 100},
      {"paid without enough coins", true, 40, false, false, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    coins->amount = c.owned;
    TimedAccess* gate = freeGate();
    if (c.gateCooling) gate->startTiming();
    LootboxManager* m = chest([&](LootboxManager& l) { l.accessLimitedWith = Ref<TimedAccess>(gate); });
    if (c.paid)
      m->purchaseOpen();
    else
      m->openIfAccess();
    EXPECT_EQ(shown(), c.opens);
    EXPECT_EQ(coins->amount, c.paid && c.opens ? c.owned - 100 : c.owned) << "the price is taken before the look";
    EXPECT_EQ(tapHint->activeSelf(), c.opens);
    if (c.opens) {
      dialog->startAnimation();
      EXPECT_FALSE(tapHint->activeSelf());
      EXPECT_FALSE(ownsHat()) << "nothing is given while the lid opens";
    }
    play(2);
    EXPECT_FALSE(shown());
    EXPECT_FLOAT_EQ(coins->amount, c.coinsAfter);
    EXPECT_EQ(ownsHat(), c.opens);
    if (c.opens) {
      EXPECT_EQ(boxTitles(), (std::vector<std::string>{"You got 50 coins", "You found Crown"}));
    }
    // Every opening starts the gate's cooldown; none without an opening.
    EXPECT_EQ(gate->hasAccess(), !c.opens && !c.gateCooling);
    answerBoxes(MessageBox::Result::OK);
    hats->removeOneItemWith("hat_crown");
    Object::destroyImmediate(m->gameObject());
    gate->stopTiming();
    Object::destroyImmediate(gate->gameObject());
  }
}

TEST_F(LootboxTest, TooFewRewardsLeftOpenNothingAndTakeNothing) {
  struct Case {
    const char* name;
    int needed;
    bool hatOwned;
    bool opens;
  };
  const Case cases[] = {
      {"both left", 2, false, true},
      {"the hat owned", 2, true, false},
      {"no test", 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    coins->amount = 150;
    if (c.hatOwned) hats->add(catalog->getItemWithId("hat_crown"));
    LootboxManager* m = chest([&](LootboxManager& l) { l.minimumRewardAmountNeeded = c.needed; });
    m->purchaseOpen();
    EXPECT_EQ(shown(), c.opens);
    EXPECT_FLOAT_EQ(coins->amount, c.opens ? 50 : 150);
    EXPECT_EQ(boxTitles(), c.opens ? std::vector<std::string>{} : std::vector<std::string>{"No reward left"});
    answerBoxes(MessageBox::Result::OK);
    dialog->hide();
    answerBoxes(MessageBox::Result::OK);
    hats->removeOneItemWith("hat_crown");
    Object::destroyImmediate(m->gameObject());
  }
}

// A price from the scene that is no finite amount of 0 or more never pays the player to open.
TEST_F(LootboxTest, AnOpenPriceThatIsNoAmountIsFree) {
  for (float price : {-50.0f, std::nanf("")}) {
    SCOPED_TRACE(price);
    coins->amount = 150;
    LogCapture log;
    LootboxManager* m = chest([&](LootboxManager& l) { l.openPrice = AutoCommodityValue(coins, price); });
    EXPECT_TRUE(log.contains(LogLevel::Error, "has the open price"));
    m->purchaseOpen();
    EXPECT_TRUE(shown());
    EXPECT_FLOAT_EQ(coins->amount, 150);
    dialog->hide();
    hats->removeOneItemWith("hat_crown");
    answerBoxes(MessageBox::Result::OK);
    Object::destroyImmediate(m->gameObject());
  }
}

TEST_F(LootboxTest, ALookOutOfRangeShowsAndGivesNothing) {
  for (int index : {-1, 1}) {
    SCOPED_TRACE(index);
    LootboxManager* m = chest([&](LootboxManager& l) {
      l.lootboxVersionIndex = index;
      l.startLootboxAnimationImmediately = true;
    });
    m->open();
    play(2);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_FALSE(dialog->_waitingForCallback());
    EXPECT_FLOAT_EQ(coins->amount, 150);
    EXPECT_FALSE(ownsHat());
    Object::destroyImmediate(m->gameObject());
  }
}

// A look without a length hands out only when its animation calls animationComplete.
TEST_F(LootboxTest, ALookOfNoLengthWaitsForItsAnimationsCall) {
  dialog->lootBoxes[0].animLength = 0;
  LootboxManager* m = chest();
  m->open();
  ASSERT_TRUE(shown());
  play(3);
  EXPECT_TRUE(shown()) << "no tap, no opening";
  EXPECT_FALSE(ownsHat());
  dialog->startAnimation();
  play(0.3f);
  EXPECT_TRUE(shown());
  EXPECT_FALSE(ownsHat());
  play(0.4f);
  EXPECT_FALSE(shown()) << "the clip's event at 0.5 s closed it";
  EXPECT_TRUE(ownsHat());
  EXPECT_FLOAT_EQ(coins->amount, 200);
  // The next chest starts from the closed look again, and its animation calls again.
  m->open();
  ASSERT_TRUE(shown());
  EXPECT_EQ(animator->currentStateName(), "Closed");
  dialog->startAnimation();
  play(0.7f);
  EXPECT_FALSE(shown());
  EXPECT_FLOAT_EQ(coins->amount, 250);
}

// The store's notification opens a bought chest; the chest waits in its inventory until its
// rewards are handed out, so one the app closed on opens at the next start, and closing the
// dialog (the back key's answer) hands out as the tap does.
TEST_F(LootboxTest, ABoughtChestIsOpenedAndSpentOnlyWhenItsRewardsAreGiven) {
  auto configure = [this](LootboxManager& l) {
    l.purchaseItemId = "treasure_chest";
    l.purchaseInventory = Ref<Inventory>(chests);
  };
  LootboxManager* m = chest(configure);
  m->purchaseCompleted(catalog->getItemWithId("hat_crown"));
  EXPECT_FALSE(shown()) << "another product opens nothing";
  chests->add(catalog->getItemWithId("treasure_chest"));
  m->purchaseCompleted(catalog->getItemWithId("treasure_chest"));
  ASSERT_TRUE(shown());
  EXPECT_EQ(m->_pendingPurchases(), 1);

  // The app closes before the tap: the chest is still the player's at the next start.
  relaunch(60);
  world();
  m = chest(configure);
  ASSERT_TRUE(shown());
  EXPECT_EQ(m->_pendingPurchases(), 1);
  EXPECT_EQ(chests->getAmountOfItemsWithId("treasure_chest"), 1);
  const float before = coins->amount;
  dialog->hide();
  EXPECT_FALSE(shown());
  EXPECT_EQ(chests->getAmountOfItemsWithId("treasure_chest"), 0);
  EXPECT_TRUE(ownsHat());
  EXPECT_FLOAT_EQ(coins->amount, before + 50);
  EXPECT_EQ(m->_pendingPurchases(), 0);
  // Spent: the next launch opens nothing.
  relaunch(60);
  world();
  chest(configure);
  EXPECT_FALSE(shown());
}

// A chest asked for while another waits for its tap follows it; neither is dropped.
TEST_F(LootboxTest, ASecondOpeningWaitsForTheFirst) {
  LootboxManager* m = chest();
  m->open();
  m->open();
  EXPECT_TRUE(shown());
  dialog->startAnimation();
  play(1.2f);
  EXPECT_FLOAT_EQ(coins->amount, 200);
  EXPECT_TRUE(shown()) << "the second chest shows once the first is handed out";
  dialog->startAnimation();
  play(1.2f);
  EXPECT_FALSE(shown());
  EXPECT_FLOAT_EQ(coins->amount, 250);
}

// The levels as the layers below the gameplay see them: the active one and whether it is passed.
class StandInLevels : public contracts::Levels {
public:
  engine::Camera* levelCamera() const override { return nullptr; }
  engine::Transform* goalLine() const override { return nullptr; }
  const JSONParamizerStatic* activeLevelData() const override { return &data; }
  std::optional<int> totalStars() const override { return 0; }
  bool itemLevelPassed(std::string_view id) const override { return passed && id == data.getString("id", ""); }
  JSONParamizerStatic data;
  bool passed = false;
};

// Only a run that starts on a listed level not passed yet and leaves it passed opens the
// chest, a moment after the run's exit.
TEST_F(LootboxTest, TheFirstWinOfAListedLevelOpensTheChest) {
  struct Case {
    const char* name;
    const char* level;
    bool passedBefore, passedAfter, cancelled, opens;
  };
  const Case cases[] = {
      {"first win", "level_4", false, true, false, true},
      {"won before", "level_4", true, true, false, false},
      {"not listed", "level_5", false, true, false, false},
      {"lost", "level_4", false, false, false, false},
      {"left through the cancel question", "level_4", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInLevels levels;
    levels.data = JSONParamizerStatic(*JSONNode::parse(std::string(R"({"id": ")") + c.level + "\"}"));
    ScopedContract<contracts::Levels> standIn(&levels);
    LootboxManager* m = chest();
    auto* reward = make<FirstWinLootbox>("FirstWin", [&](FirstWinLootbox& f) {
      f.lootbox = Ref<LootboxManager>(m);
      f.levelIds = {"level_4", "level_8"};
    });
    levels.passed = c.passedBefore;
    reward->gameplayStarted();
    levels.passed = c.passedAfter;
    if (c.cancelled)
      reward->gameplayCancelled();
    else
      reward->gameplayExit();
    EXPECT_FALSE(shown()) << "not before the run's results";
    play(0.6f);
    EXPECT_EQ(shown(), c.opens);
    dialog->hide();
    Object::destroyImmediate(reward->gameObject());
    Object::destroyImmediate(m->gameObject());
  }
}

}  // namespace timedtest
