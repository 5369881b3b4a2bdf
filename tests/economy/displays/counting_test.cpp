// Counting labels, currency counters, the object-set counter and the timer display's skip.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../commodity/CommodityFixture.h"
#include "economy/CommodityValue.h"
#include "economy/Currency.h"
#include "economy/displays/CommodityDisplay.h"
#include "economy/displays/CountingUnitText.h"
#include "economy/displays/CurrencyDisplay.h"
#include "economy/displays/TimerDisplay.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "framework/time/Timers.h"
#include "ui/CountingText.h"
#include "ui/SceneObjectSetValueDisplay.h"

namespace economytest {
namespace {

using namespace engine;

class CountingTest : public CommodityTest {
protected:
  template <class T>
  T* makeLabel(const std::string& name) {
    GameObject* g = GameObject::create(name);
    Text* t = g->addComponent<Text>();
    T* c = g->addComponent<T>();
    c->text = Ref<Text>(t);
    return c;
  }
  // Every text the label showed while frames run for that many seconds, with its time.
  struct Shown {
    double at;
    std::string text;
  };
  std::vector<Shown> watch(CountingText* c, double seconds, double since) {
    std::vector<Shown> seen{{0, c->text->text()}};
    while (Time::time() - since < seconds) {
      frames(1);
      if (c->text->text() != seen.back().text) seen.push_back({Time::time() - since, c->text->text()});
    }
    return seen;
  }
};

// Steps by the whole part of the difference, or by the time over the step time; the last step
// shows the target (through the formatter when one is used).
TEST_F(CountingTest, CountsInStepsToTheTarget) {
  struct Case {
    float from, to;
    bool useFormatter;
    float stepTime;
    std::vector<std::string> texts;  // shown in order
    double lastAt;                   // seconds from the start to the last text
  } cases[] = {
      {0, 3, false, 0.14f, {"1", "2", "3"}, 0.28},
      {0, 1000, false, 0.14f, {"140", "280", "420", "560", "700", "840", "980", "1000"}, 0.98},
      {0, 2.5f, true, 0.14f, {"1", "2.5"}, 0.14},
      {0, 2.5f, false, 0.14f, {"1", "2"}, 0.14},
      {10, 10, false, 0.14f, {"10"}, 0},
      // Below one whole unit: one step (the whole part, 0, is no step count).
      {0, 0.5f, true, 0.14f, {"0.5"}, 0},
      {5, 2, false, 0.14f, {"4", "3", "2"}, 0.28},
      // No step time: one step at once, never a count of steps divided by it or repeated
      // without a pause.
      {0, 1000, false, 0, {"1000"}, 0},
  };
  for (const Case& c : cases) {
    CountingText* label = makeLabel<CountingText>("Label");
    label->useFormatter = c.useFormatter;
    label->animationDefaultStepTime = c.stepTime;
    label->formatter.decimalAmount = 1;
    label->formatter.showOnlyNonzeroDecimals = true;
    label->setImmediately(c.from);
    double since = Time::time();
    label->set(c.to, -1);
    std::vector<Shown> seen = watch(label, 1.5, since);
    // The first step is made at once: it is the text when watching starts.
    std::vector<std::string> shown;
    for (const Shown& s : seen) shown.push_back(s.text);
    EXPECT_EQ(shown, c.texts) << c.from << " to " << c.to;
    EXPECT_NEAR(seen.back().at, c.lastAt, 1.5 / 60) << c.from << " to " << c.to;
    EXPECT_FALSE(label->counting());
    EXPECT_FALSE(std::isnan(label->value));
    Object::destroy(label->gameObject());
    frames(1);
  }
}

// A new count starts from the value shown at that moment, and a value set at once stops a
// count still running.
TEST_F(CountingTest, ANewCountStartsFromTheShownValue) {
  CountingText* label = makeLabel<CountingText>("Label");
  label->set(1000, -1);
  double since = Time::time();
  while (Time::time() - since < 0.3) frames(1);
  float shown = label->value;
  ASSERT_GT(shown, 0);
  ASSERT_LT(shown, 1000);
  label->set(0, -1);
  EXPECT_LT(label->value, shown);
  EXPECT_GT(label->value, 0);
  while (label->counting()) frames(1);
  EXPECT_EQ(label->text->text(), "0");
  label->set(500, -1);
  frames(3);
  label->setImmediately(7);
  frames(60);
  EXPECT_EQ(label->text->text(), "7");
}

// The counter of a currency counts to each new amount, through the unit's format and name.
TEST_F(CountingTest, CurrencyDisplayCountsToEveryChange) {
  Currency* coins = make<Currency>("Coins", [](Currency& c) {
    c.maxAmount = 1e9f;
    c._unit().name = "coin";
    c._unit().namePlural = "coins";
  });
  coins->add(12, false, false);
  GameObject* g = GameObject::create("Counter");
  g->setActive(false);
  Text* label = g->addComponent<Text>();
  auto* counting = g->addComponent<CountingUnitText>();
  counting->text = Ref<Text>(label);
  auto* display = g->addComponent<CurrencyDisplay>();
  display->currency = Ref<Currency>(coins);
  display->countingText = Ref<CountingUnitText>(counting);
  display->includeUnitString = true;
  g->setActive(true);
  frames(1);
  EXPECT_EQ(label->text(), "12 coins");
  struct Case {
    float change;
    std::string shown;
  } cases[] = {{-11, "1 coin"}, {12344, "12.3K coins"}, {-12345, "0 coins"}, {2512345678.0f, "2.51B coins"}};
  for (const Case& c : cases) {
    if (c.change > 0) coins->add(c.change, false, false);
    else coins->dec(-c.change, false);
    EXPECT_TRUE(counting->counting() || label->text() == c.shown) << c.shown;
    for (int i = 0; i < 90; ++i) frames(1);
    EXPECT_EQ(label->text(), c.shown);
  }
  EXPECT_EQ(coins->_display(), display);
}

// Amount texts through the unit, the template's "value" and the maximum's prefix.
TEST_F(CountingTest, AmountTextsThroughUnitTemplateAndMaximum) {
  struct Case {
    float amount;
    bool withUnit;
    std::string tmpl;
    std::string shown;
  } cases[] = {
      {9999, false, "", "9,999"},       {10000, false, "", "10K"},        {19999, true, "", "19.9K gems"},
      {999999.0f, false, "${value}!", "999K!"}, {1234567.0f, true, "x ${value}", "x 1.23M gems"},
      {1, true, "", "1 gem"},           {45678901.0f, false, "", "45.6M"},
  };
  Commodity* gems = make("Gems", [](Commodity& c) {
    c.maxAmount = 1e9f;
    c._unit().name = "gem";
    c._unit().namePlural = "gems";
  });
  for (const Case& c : cases) {
    gems->amount = c.amount;
    GameObject* g = GameObject::create("Display");
    Text* label = g->addComponent<Text>();
    auto* d = g->addComponent<CommodityDisplay>();
    d->text = Ref<Text>(label);
    d->commodity = Ref<Commodity>(gems);
    d->includeUnitString = c.withUnit;
    d->setTemplate(c.tmpl);
    d->updateAmount();
    EXPECT_EQ(label->text(), c.shown) << c.amount;
  }
}

TEST_F(CountingTest, ObjectSetLightsFromTheFirst) {
  GameObject* row = GameObject::create("Row");
  for (int i = 0; i < 4; ++i) GameObject::create("Pip" + std::to_string(i), row);
  auto* set = row->addComponent<SceneObjectSetValueDisplay>();
  set->minValue = 0;
  set->maxValue = 10;
  auto lit = [&] {
    std::string s;
    for (size_t i = 0; i < row->childCount(); ++i) s += row->child(i)->activeSelf() ? '1' : '0';
    return s;
  };
  struct Case {
    bool abs;
    float v;
    float min, max;
    std::string lit;
  } cases[] = {
      {false, 0, 0, 10, "1000"}, {false, 2.5f, 0, 10, "1100"}, {false, 10, 0, 10, "1111"}, {false, 99, 0, 10, "1111"},
      {true, 2, 0, 10, "1100"},  {true, 0, 0, 10, "0000"},     {true, 9, 0, 10, "1111"},
      // An empty range: no division by zero, the value either reaches it or not.
      {false, 3, 3, 3, "1111"},  {false, 2, 3, 3, "1000"},
  };
  for (const Case& c : cases) {
    set->minValue = c.min;
    set->maxValue = c.max;
    if (c.abs) set->setToAbs(int(c.v));
    else set->setTo(c.v);
    EXPECT_EQ(lit(), c.lit) << c.v << (c.abs ? " abs" : "");
  }
}

class TimerDisplayTest : public CountingTest {
protected:
  void SetUp() override {
    CountingTest::SetUp();
    GameObject* store = GameObject::create("Timers");
    store->setActive(false);
    timers = store->addComponent<Timers>();
    timers->storageName = "Timers";
    timers->confirmTimerSkipSoundFx = "Confirm";
    timers->timerSkipSoundFx = "Skip";
    store->setActive(true);
    coins = make<Currency>("Coins", [](Currency& c) { c.maxAmount = 1000; });
    GameObject* g = GameObject::create("TimerDisplay");
    Text* label = g->addComponent<Text>();
    display = g->addComponent<TimerDisplay>();
    display->text = Ref<Text>(label);
    hint = GameObject::create("TapAgain", g);
    display->tapAgainInfo = Ref<GameObject>(hint);
    frames(1);
  }
  std::shared_ptr<Timer> addTimer(float price) {
    auto t = std::make_shared<Timer>(600, std::make_shared<CurrencyValue>(coins, price), Timer::Type::ONCE, 0);
    return timers->add(t);
  }
  Timers* timers = nullptr;
  Currency* coins = nullptr;
  TimerDisplay* display = nullptr;
  GameObject* hint = nullptr;
};

// The first tap asks again; the second pays and ends the timer. A skip that cannot be paid is
// no skip: no skip sound (and no "TimerSkip" event, raised with it).
TEST_F(TimerDisplayTest, SkipNeedsTwoTapsAndSoundsOnlyWhenPaid) {
  coins->add(100, false, false);
  std::shared_ptr<Timer> timer = addTimer(30);
  display->setTo(timer);
  EXPECT_FALSE(hint->activeSelf());
  display->skipButtonPressed();
  EXPECT_TRUE(display->_confirmed());
  EXPECT_FALSE(timer->_ended());
  EXPECT_EQ(sounds, std::vector<std::string>{"Confirm"});
  display->skipButtonPressed();
  EXPECT_TRUE(timer->_ended());
  EXPECT_EQ(coins->amount, 70);
  EXPECT_EQ(sounds.back(), "Skip");

  sounds.clear();
  std::shared_ptr<Timer> dear = addTimer(500);
  display->setTo(dear);
  display->skipButtonPressed();
  display->skipButtonPressed();
  EXPECT_FALSE(dear->_ended());
  EXPECT_EQ(coins->amount, 70);
  EXPECT_EQ(sounds, std::vector<std::string>{"Confirm"});
}

// An ended timer shows the finished object, hides the running one and stops refreshing.
TEST_F(TimerDisplayTest, EndedTimerShowsFinishedAndStopsRefreshing) {
  GameObject* running = GameObject::create("Running");
  GameObject* finished = GameObject::create("Finished");
  display->showWhenTimerIsRunning = Ref<GameObject>(running);
  display->showWhenTimerIsFinished = Ref<GameObject>(finished);
  std::shared_ptr<Timer> timer = addTimer(0);
  display->setTo(timer);
  EXPECT_TRUE(running->activeSelf());
  EXPECT_FALSE(finished->activeSelf());
  EXPECT_TRUE(display->isInvoking("updateVisuals"));
  timer->cancel();
  display->updateVisuals();
  EXPECT_FALSE(running->activeSelf());
  EXPECT_TRUE(finished->activeSelf());
  EXPECT_TRUE(display->closed);
  EXPECT_FALSE(display->isInvoking("updateVisuals"));
}

}  // namespace
}  // namespace economytest
