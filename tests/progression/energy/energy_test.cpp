#include "EnergyFixture.h"

#include <vector>

#include "../../economy/commodity/MarksStage.h"

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "framework/data/JSONTransfer.h"

using namespace engine;

namespace energytest {

namespace {
SteppedCommodityValue::ValueStep rung(Commodity* c, float amount, int steps) {
  SteppedCommodityValue::ValueStep s;
  s.value = CommodityValue(c, amount);
  s.steps = steps;
  return s;
}

// What the game manager does at a run start with the price test and the payment both on.
bool startRun(GameplayPrices& prices) {
  const CommodityValue* price = prices.getCurrentPrice();
  if (!price) return false;
  CommodityValue pay(price);
  if (!pay.canBeDecFromTarget(true) || !pay.decFromTarget(true)) return false;
  prices.costOfStartingGamePlay.stepUp();
  return true;
}
}  // namespace

// Time away counts whole periods in one go, never past the maximum, and the part of the
// running period already elapsed still counts.
TEST_F(EnergyTest, EnergyRechargesAcrossARelaunch) {
  struct Case {
    float max, amount, expected;
  } cases[] = {{5, 3, 5}, {10, 5, 8}, {4, 4, 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.max * 100 + k.amount);
    Prefs::deleteAll();
    launch();
    energy->maxAmount = k.max;
    energy->amount = k.amount;
    energy->amountChanged();
    relaunch(600 * 3.5);
    frames(3);
    EXPECT_EQ(energy->amount, k.expected);
    EXPECT_NEAR(energy->timeLeftForNextEnergy(), 300, 2);
    relaunch(301);
    frames(2);
    EXPECT_EQ(energy->amount, std::min(k.expected + 1, k.max));
    engine_.reset();
  }
}

TEST_F(EnergyTest, EnergyDebugTimersAndTimeToFull) {
  launch();
  energy->maxAmount = 5;
  energy->amount = 2;
  energy->amountChanged();
  EXPECT_FLOAT_EQ(energy->timeLeftForFullEnergy(), 1800) << "3 missing, 1 per 600 s";
  energy->amount = 5;
  EXPECT_EQ(energy->timeLeftForFullEnergy(), 0);
  energy->amount = 2;
  energy->amountChanged();
  // Remote tuning: the maximum replaces the stored one; the debug switch beats a tuned period,
  // also for a timer stored with another period.
  PrefsId(bundle, "EnergyMax").setFloat(8);
  PrefsId(bundle, "EnergyPeriod").setFloat(100);
  bundle->setAsChanged();
  configureEnergy = [this, old = configureEnergy](Energy& e) {
    old(e);
    e.debugTimers = true;
    e.dynamicMaxAmount.bundle = bundle;
    e.dynamicMaxAmount.key = "EnergyMax";
    e.dynamicRechargeTime.bundle = bundle;
    e.dynamicRechargeTime.key = "EnergyPeriod";
  };
  relaunch(1);
  ASSERT_NE(energy->_rechargeTimer(), nullptr);
  EXPECT_EQ(energy->_rechargeTimer()->_duration(), Energy::DEBUG_RECHARGE_SECONDS);
  EXPECT_EQ(energy->maxAmount, 8);
  EXPECT_FLOAT_EQ(energy->timeLeftForFullEnergy(), 90) << "6 missing, 1 per 15 s";
}

// Infinite lives make every energy payment succeed without spending; the ladder still climbs,
// and the lives survive a relaunch until their time is up.
TEST_F(EnergyTest, InfiniteLivesMakeTheRunFree) {
  configurePrices = [this](GameplayPrices& p) {
    p.costOfStartingGamePlay.defaultValue.steps = {rung(energy, 1, 1), rung(energy, 2, 1)};
  };
  // A grant lasts what it grants, whatever the template's own length.
  configureEnergy = [old = configureEnergy](Energy& e) {
    old(e);
    e.infiniteTimerTemplate.duration = 1800;
  };
  launch();
  EXPECT_FALSE(energy->HasInfiniteLives());
  EXPECT_FALSE(startRun(*prices)) << "no energy, no lives";
  energy->addInfiniteEnergyTime(100);
  EXPECT_TRUE(energy->HasInfiniteLives());
  EXPECT_NEAR(energy->infiniteTimeLeft(), 100, 0.1);
  EXPECT_TRUE(startRun(*prices));
  EXPECT_TRUE(startRun(*prices));
  EXPECT_EQ(energy->amount, 0);
  EXPECT_EQ(prices->costOfStartingGamePlay._value()._currentStepIndex(), 2);
  energy->addInfiniteEnergyTime(50);
  EXPECT_NEAR(energy->infiniteTimeLeft(), 150, 0.2) << "running lives grow";

  relaunch(120);
  EXPECT_TRUE(energy->HasInfiniteLives()) << "the stored timer keeps its length";
  EXPECT_TRUE(energy->useOne());
  relaunch(40);
  frames(2);
  EXPECT_FALSE(energy->HasInfiniteLives());
  EXPECT_FALSE(energy->canBeDec(1, false));
  energy->amount = 3;
  EXPECT_TRUE(startRun(*prices));
  EXPECT_EQ(energy->amount, 1) << "past the ladder the last rung's price stays";
}

// The stored step index climbs across relaunches; a stored ladder replaces the scene's rungs.
TEST_F(EnergyTest, RunPriceLadderSteps) {
  configurePrices = [this](GameplayPrices& p) {
    p.costOfStartingGamePlay.defaultValue.steps = {rung(energy, 0, 2), rung(energy, 1, 1), rung(energy, 2, 1)};
    p.costOfStartingGamePlay.bundle = bundle;
    p.costOfStartingGamePlay.key = "RunPrice";
  };
  configureEnergy = [old = configureEnergy](Energy& e) {
    old(e);
    e.maxAmount = 20;
    e.amount = 20;
  };
  launch();
  float paid[] = {0, 0, 1, 2, 2};
  for (float p : paid) {
    float before = energy->amount;
    ASSERT_TRUE(startRun(*prices));
    EXPECT_EQ(before - energy->amount, p);
  }
  relaunch(0);
  EXPECT_EQ(prices->costOfStartingGamePlay._value()._currentStepIndex(), 5);
  EXPECT_EQ(prices->getCurrentPrice()->amount, 2);

  // A remote ladder: one rung of 7 for ten steps.
  JSONNode stored = *JSONNode::parse(R"({"steps": [{"value": {"target": {"name": "Energy", "type": "Behaviour"},
                                                            "amount": 7}, "steps": 10}]})");
  PrefsId(bundle, "RunPrice").setJSONObject(stored);
  bundle->setAsChanged();
  relaunch(0);
  ASSERT_EQ(prices->costOfStartingGamePlay._value().steps.size(), 1u);
  EXPECT_EQ(prices->getCurrentPrice()->amount, 7);
  EXPECT_EQ(prices->getCurrentPrice()->_commodity(), energy);

  // A stored ladder without rungs would leave nothing to index: the scene's rungs stay.
  PrefsId(bundle, "RunPrice").setJSONObject(*JSONNode::parse(R"({"steps": []})"));
  bundle->setAsChanged();
  LogCapture log;
  relaunch(0);
  ASSERT_EQ(prices->costOfStartingGamePlay._value().steps.size(), 3u);
  EXPECT_EQ(prices->getCurrentPrice()->amount, 2);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "without rungs"));
}

// The explanation opens after the first run whose price is above 0, once (every time in debug).
TEST_F(EnergyTest, TutorialOpensOnceForAPricedRun) {
  struct Case {
    float price;
    bool debug;
    int opens;
  } cases[] = {{0, false, 0}, {1, false, 1}, {1, true, 3}, {-1, true, 0}};  // -1: a ladder without rungs
  for (const Case& k : cases) {
    SCOPED_TRACE(k.price * 10 + k.debug);
    Prefs::deleteAll();
    configurePrices = [this, k](GameplayPrices& p) {
      if (k.price >= 0) p.costOfStartingGamePlay.defaultValue.steps = {rung(energy, k.price, 1)};
      p.tutorialMessage.title = "RunPriceTutorial";
      p.debug = k.debug;
    };
    launch();
    LogCapture log;
    for (int i = 0; i < 3; ++i) prices->showTutorialIfNeeded();
    int opens = 0;
    for (const auto& line : log.lines())
      if (line.text.find("RunPriceTutorial") != std::string::npos) ++opens;
    EXPECT_EQ(opens, k.opens);
    if (k.price < 0) {
      EXPECT_EQ(prices->getCurrentPrice(), nullptr);
    }
    EXPECT_EQ(Prefs::getInt(GameplayPrices::TutorialDialogShownKey), k.opens == 1 ? 1 : 0);
    engine_.reset();
  }
}

// A refill is seen: its mark rises into the energy counter from just below it, and the counter
// counts the energy in when the mark arrives.
TEST_F(EnergyTest, ARefillFliesItsMarkIntoTheCounter) {
  launch();
  TweenModule tweens;
  engine_->addModule(&tweens);
  economytest::MarksStage stage;
  stage.build();
  energy->maxAmount = 5;
  energy->amount = 3;
  energy->amountChanged();
  CurrencyDisplay* counter = stage.counter(energy, {200, 800});
  frames(2);
  ASSERT_EQ(counter->text->text(), "3");
  clock.advance(600);
  frames(2);
  ASSERT_EQ(energy->amount, 4) << "one period passed";
  std::vector<FlyingMark*> flying = stage.marks();
  ASSERT_EQ(flying.size(), 1u);
  // From the counter's 280 x 120 box moved 80 down.
  Vector3 from = RectTransform::of(flying[0]->gameObject())->anchoredPosition3D();
  EXPECT_NEAR(from.x, 200, 140 + 1e-3);
  EXPECT_NEAR(from.y, 800 - 80, 60 + 1e-3);
  EXPECT_FLOAT_EQ(counter->incoming(), 1);
  EXPECT_EQ(counter->text->text(), "3") << "held until the mark arrives";
  for (int i = 0; i < 150; ++i) frames(1);
  EXPECT_TRUE(stage.marks().empty());
  EXPECT_EQ(counter->text->text(), "4");
}

}  // namespace energytest
