// The sink views: what the player still misses for the next purchase, and objects shown by
// whether the sinks are affordable.
#include <gtest/gtest.h>

#include "economy/EconomyContract.h"
#include "economy/displays/CommoditySinksMissingValueText.h"
#include "economy/displays/CommoditySinksStatusActivator.h"
#include "economy/sinks/SinksFixture.h"
#include "support/ScopedContract.h"
#include "ui/anim/UIAnimationPulse.h"

using namespace engine;

namespace economytest {
namespace {

// Sets commodity amounts by hand and checks what two views over the fixture's sinks then show. The
// text view is read through its label, its color and its pulse, the activator through two objects
// that must be in opposite states. Views are built on inactive objects so that their fields are
// wired before enabling can refresh them; after that a test either calls the update method or
// activates the object. The table loops reuse one view, so each pass sets its whole state again
// before it updates.
const Color kMissing = Color(1, 0, 0, 1), kEnough = Color(0, 1, 0, 1), kNone = Color(0, 0, 1, 1);

class SinkViewsTest : public SinksTest {
protected:
  void SetUp() override {
    SinksTest::SetUp();
    coins->unit.name = "coin";
    coins->unit.namePlural = "coins";
    gems->unit.name = "gem";
    gems->unit.namePlural = "gems";
  }
  // The sink's unit is the thing bought and fills ${unit}; the commodity's unit goes with the
  // number in ${value}. In "20 coins more for a hat", hat comes from here and coins from SetUp.
  FixedSink* named(Commodity* c, float price, const char* unitName) {
    FixedSink* s = sink(c, price);
    s->unit.name = unitName;
    return s;
  }
  // Returns the view with its object still inactive, because enabling writes the text and needs
  // every field below. Call updateText() or activate the object before reading label or pulse,
  // which point at the parts of the latest view made.
  CommoditySinksMissingValueText* makeText() {
    GameObject* g = GameObject::create("Missing");
    g->setActive(false);
    label = g->addComponent<Text>();
    pulse = g->addComponent<UIAnimationPulse>();
    auto* m = g->addComponent<CommoditySinksMissingValueText>();
    m->sinks = Ref<CommoditySinks>(sinks);
    m->text = Ref<Text>(label);
    m->missingTemplate = "${value} more for a ${unit}";
    m->notMissingTemplate = "A ${unit} is yours to take";
    m->notAvailableText = "Sold out";
    m->missingColor = kMissing;
    m->notMissingColor = kEnough;
    m->notAvailableColor = kNone;
    m->availabilityAnimation = Ref<UIAnimation>(pulse);
    return m;
  }
  EconomyContract economyContract_;
  // Declared after the contract it points to: members are destroyed in reverse order, so the
  // registration ends while the contract still exists.
  ScopedContract<contracts::Economy> economy_{&economyContract_};
  Text* label = nullptr;
  UIAnimationPulse* pulse = nullptr;
};

// An affordable sink wins over any missing price. With 10 coins, the prices 50 and 30 lack 40 and
// 20, so the text tells of the 20 for the hat; with 40 coins the hat is paid for and the 10
// lacking for the glow is not mentioned.
TEST_F(SinkViewsTest, MissingTextTellsWhatTheNextPurchaseLacks) {
  struct Case {
    const char* name;
    float coins, gems;
    bool limitToGems;
    std::string shown;
    Color color;
    bool available;
  } cases[] = {
      {"the first affordable sink names its unit", 40, 0, false, "A hat is yours to take", kEnough, true},
      {"the cheapest missing price, less what is owned", 10, 0, false, "20 coins more for a hat", kMissing, false},
      {"one coin short is singular", 29, 0, false, "1 coin more for a hat", kMissing, false},
      {"the limit leaves only the gem price", 100, 2, true, "98 gems more for a pogo", kMissing, false},
      {"the gem price is paid", 0, 100, true, "A pogo is yours to take", kEnough, true},
  };
  // The dearer sink comes first, so taking simply the first one would name the glow and fail.
  named(coins, 50, "glow");
  named(coins, 30, "hat");
  named(gems, 100, "pogo");
  // A price of -1 counts as no price. Compared as a number it would be affordable with any amount
  // and hide every missing text.
  sink(coins, -1);
  CommoditySinksMissingValueText* m = makeText();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    coins->amount = k.coins;
    gems->amount = k.gems;
    // A null reference lifts the limit, so all commodities count again.
    m->limitCommodityTo = Ref<Commodity>(k.limitToGems ? gems : nullptr);
    m->updateText();
    EXPECT_EQ(label->text(), k.shown);
    EXPECT_EQ(label->color(), k.color);
    EXPECT_EQ(pulse->enabled(), k.available);
    EXPECT_EQ(m->isEnough(), k.available);
    EXPECT_EQ(m->getMissingValue() != nullptr, !k.available);
  }
  EXPECT_TRUE(messages.empty()) << "reading the sinks opens nothing";
}

TEST_F(SinkViewsTest, MissingTextWithoutPricesSaysNothingIsOnOffer) {
  sink(coins, -1);
  sink(gems, 10);
  coins->amount = 1000;
  CommoditySinksMissingValueText* m = makeText();
  m->limitCommodityTo = Ref<Commodity>(coins);  // the gem price does not count
  m->gameObject()->setActive(true);             // written when enabled
  EXPECT_EQ(label->text(), "Sold out");
  EXPECT_EQ(label->color(), kNone);
  EXPECT_FALSE(pulse->enabled());
  // Null alone does not mean that the purchase is affordable: it is also the answer when there is
  // no price to fall short of.
  EXPECT_EQ(m->getMissingValue(), nullptr);
}

// With prices 50 and 30, 10 coins pay for neither, 40 for one and 60 for both. So 40 coins satisfy
// both ANY modes and neither ALL mode, and not_ turns the result round.
TEST_F(SinkViewsTest, ActivatorShowsByModeAndRules) {
  using Mode = CommoditySinksStatusActivator::Mode;
  GameObject* on = GameObject::create("On");
  GameObject* off = GameObject::create("Off");
  GameObject* g = GameObject::create("Activator");
  g->setActive(false);
  auto* a = g->addComponent<CommoditySinksStatusActivator>();
  a->target = Ref<GameObject>(on);
  a->offTarget = Ref<GameObject>(off);
  a->sinks = Ref<CommoditySinks>(sinks);
  sink(coins, 50);
  sink(coins, 30);
  struct Case {
    Mode mode;
    bool not_;
    float owned;
    bool shown;
  } cases[] = {
      {Mode::ALL_NEED, false, 10, true},    {Mode::ALL_NEED, false, 40, false},  {Mode::ANY_NEED, false, 40, true},
      {Mode::ANY_NEED, false, 60, false},   {Mode::ALL_ENOUGH, false, 40, false}, {Mode::ALL_ENOUGH, false, 60, true},
      {Mode::ANY_ENOUGH, false, 10, false}, {Mode::ANY_ENOUGH, false, 40, true},  {Mode::ANY_ENOUGH, true, 10, true},
      {Mode::ALL_ENOUGH, true, 60, false},
  };
  for (const Case& k : cases) {
    // Packs the case into one number: the last two digits are the coins, and the hundreds digit is
    // 1 for an inverted case.
    SCOPED_TRACE(int(k.mode) * 1000 + k.not_ * 100 + k.owned);
    coins->amount = k.owned;
    a->mode = k.mode;
    a->not_ = k.not_;
    a->updateStatus();
    EXPECT_EQ(on->activeSelf(), k.shown);
    EXPECT_EQ(off->activeSelf(), !k.shown);
  }

  // Once marked shown, a once-per-session activator stays off.
  a->mode = Mode::ANY_NEED;
  a->not_ = false;
  // Without coins ANY_NEED holds until the end of the test, so only the once-per-session rule can
  // switch the target off.
  coins->amount = 0;
  a->onlyOnceInSession = true;
  a->updateStatus();
  EXPECT_TRUE(on->activeSelf());
  a->markShown();
  a->updateStatus();
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
}

TEST_F(SinkViewsTest, ActivatorHidesForSinksWithoutPricesUnlessAsked) {
  using Mode = CommoditySinksStatusActivator::Mode;
  sink(coins, -1);
  sink(gems, -1);
  GameObject* on = GameObject::create("On");
  GameObject* off = GameObject::create("Off");
  GameObject* g = GameObject::create("Activator");
  g->setActive(false);
  auto* a = g->addComponent<CommoditySinksStatusActivator>();
  a->target = Ref<GameObject>(on);
  a->offTarget = Ref<GameObject>(off);
  a->sinks = Ref<CommoditySinks>(sinks);
  a->mode = Mode::ALL_ENOUGH;  // true for sinks without prices
  g->setActive(true);          // updated when enabled
  // The mode holds, yet the target is hidden: doNotShowForEmpty is on unless a test clears it.
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
  a->doNotShowForEmpty = false;
  a->updateStatus();
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());

  // Every mode whose status holds without a priced sink (inverted ones included) still asks.
  struct Case {
    Mode mode;
    bool not_;
  } holding[] = {{Mode::ALL_NEED, false}, {Mode::ALL_ENOUGH, false}, {Mode::ANY_NEED, true}, {Mode::ANY_ENOUGH, true}};
  for (const Case& k : holding) {
    SCOPED_TRACE(int(k.mode) * 10 + k.not_);
    a->mode = k.mode;
    a->not_ = k.not_;
    // Showing the target first proves that the mode holds, so the hiding that follows can come
    // only from the flag.
    a->doNotShowForEmpty = false;
    a->updateStatus();
    EXPECT_TRUE(on->activeSelf());
    a->doNotShowForEmpty = true;
    a->updateStatus();
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
  }
}

}  // namespace
}  // namespace economytest
