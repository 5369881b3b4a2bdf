// The sweepstake: the price tested at the start and taken at the end, the ladder stepped by paid
// spins only, always-containers held back for the first rungs, the ended event after the
// opener's answer, the empty-wheel messages, the sweepstake as a sink, and a spin whose price
// left the player during it.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "SweepstakeFixture.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "economy/sinks/CommoditySinks.h"
#include "engine/ui/Text.h"
#include "framework/data/JSONIO.h"
#include "ui/anim/UIAnimation.h"

namespace sweeptest {
namespace {

using namespace engine;

// Takes the wheel through four ways of starting it, called through member pointers so that one
// body checks them alike. From 300 coins and 10 gems, the first rung leaves 200 coins, the
// alternative price leaves 5 gems, and the free spin leaves both as they were. A spin paid in gems
// moves the coin ladder to step 1 too.
TEST_F(SweepstakeTest, ThePriceIsTakenWhenTheSpinEndsNotWhenItStarts) {
  struct Case {
    const char* name;
    void (Sweepstake::*start)();
    const char* priceKind;
    float coinsAfter, gemsAfter;
    int stepAfter;
    const char* reportedPrice;
    const char* reportedCurrency;
    const char* sinkCurrency;  // null: no payment reported
  } cases[] = {
      {"ladder", &Sweepstake::startSweepstake, "Normal", 200, 10, 1, "100", "coins", "coin"},
      {"alternative", &Sweepstake::startSweepstakeWithAlternativePrice, "Alternative", 300, 5, 1, "5", "gems", "gem"},
      {"any price", &Sweepstake::startSweepstakeWithAnyPrice, "Normal", 200, 10, 1, "100", "coins", "coin"},
      {"free", &Sweepstake::startSweepstakeFree, "Free", 300, 10, 0, "0", "coins", nullptr},
  };
  // The cases share one fixture, so balances, stored step and recorded events are put back by
  // hand. Left alone, the "any price" case would meet a later rung of 150 coins instead of 100.
  for (const Case& c : cases) {
    setAmount(coins, 300);
    setAmount(gems, 10);
    setAmount(stars, 0);
    PrefsId(bundle, "WheelStep").setInt(0);
    analytics.events.clear();
    GameObject* button = GameObject::create("SpinButton");
    Sweepstake* s = makeSweepstake([&](Sweepstake& w) {
      // The wait keeps the spin running after the start call, so the checks made before the first
      // frame see the balances of a spin in progress. The 0.6 seconds stepped later are 600
      // frames, enough to pass the 500 of this wait.
      w.waitUntilWinDisplay = 0.5f;
      w.hideWhileRunning = {Ref<GameObject>(button)};
    });

    (s->*c.start)();
    EXPECT_TRUE(s->isRunning()) << c.name;
    EXPECT_FLOAT_EQ(coins->amount, 300) << c.name;
    EXPECT_FLOAT_EQ(gems->amount, 10) << c.name;
    EXPECT_FLOAT_EQ(stars->amount, 0) << c.name;
    EXPECT_FALSE(button->activeSelf()) << c.name;
    EXPECT_EQ(analytics.param("StartSweepstake_Wheel", "Price"), c.priceKind) << c.name;

    seconds(0.6);
    EXPECT_FALSE(s->isRunning()) << c.name;
    EXPECT_FLOAT_EQ(coins->amount, c.coinsAfter) << c.name;
    EXPECT_FLOAT_EQ(gems->amount, c.gemsAfter) << c.name;
    EXPECT_FLOAT_EQ(stars->amount, 7) << c.name;
    EXPECT_EQ(ladderStep(), c.stepAfter) << c.name;
    EXPECT_TRUE(button->activeSelf()) << c.name;
    EXPECT_EQ(analytics.param("Sweepstake_Ended_Wheel", "Price"), c.reportedPrice) << c.name;
    EXPECT_EQ(analytics.param("Sweepstake_Ended_Wheel", "PriceCurrency"), c.reportedCurrency) << c.name;
    // A free spin still sends its ended event, with price 0 in coins, but no payment event. The
    // count is exact, so a payment reported twice fails as well.
    EXPECT_EQ(analytics.count("ResourceSink"), c.sinkCurrency ? 1 : 0) << c.name;
    if (c.sinkCurrency) {
      EXPECT_EQ(analytics.param("ResourceSink", "currency"), c.sinkCurrency) << c.name;
      EXPECT_EQ(analytics.param("ResourceSink", "itemType"), "Sweepstake_Wheel") << c.name;
      EXPECT_EQ(analytics.param("ResourceSink", "itemId"), "Spin") << c.name;
    }
    // The next case makes another "Wheel" on the same storage key, so the old one is destroyed and
    // a frame stepped before that.
    Object::destroy(s->gameObject());
    Object::destroy(button);
    frames(1);
  }
}

// Ends the spins by calling sweepstakeEnded directly, so no frames are needed. The ladder has two
// rungs but three paid spins are made: the last rung's price repeats while the stored step goes on
// counting.
TEST_F(SweepstakeTest, EachPaidSpinCostsTheNextRung) {
  auto* price = make<CommodityValueDisplay>("Price", [](CommodityValueDisplay& d) {
    d.text = Ref<Text>(d.gameObject()->addComponent<Text>());
  });
  Sweepstake* s = makeSweepstake([&](Sweepstake& w) { w.priceDisplay = Ref<CommodityValueDisplay>(price); });
  EXPECT_EQ(price->_shownText(), "100");
  const float costs[] = {100, 150, 150};
  // 550 coins go to 450, 300 and then 150. The 150 left over would still pay for one more spin, so
  // the unchanged balance after the free spin shows that it took nothing, not that nothing was
  // left to take.
  float expected = 300 + 250;
  setAmount(coins, expected);
  for (float cost : costs) {
    s->startSweepstake();
    s->sweepstakeEnded();
    expected -= cost;
    EXPECT_FLOAT_EQ(coins->amount, expected) << cost;
  }
  // The step may pass the last rung's index, which is 1 here. Code that reads the stored step must
  // not use it as a direct index into the rungs.
  EXPECT_EQ(ladderStep(), 3);
  EXPECT_EQ(price->_shownText(), "150");
  s->startSweepstakeFree();
  s->sweepstakeEnded();
  EXPECT_FLOAT_EQ(coins->amount, expected);
  EXPECT_EQ(ladderStep(), 3);
}

// Only the price the player can't afford opens a box; a price that is switched off, negative or
// not a number is refused silently. The not-a-number row matters because such a value compares
// false with everything, so a plain "below 0" test would let it through.
TEST_F(SweepstakeTest, RefusedStartsNeitherDrawNorCharge) {
  struct Case {
    const char* name;
    float coins;
    float ladder, alternative;
    void (Sweepstake::*start)();
    bool notEnoughMessage;
  } cases[] = {
      {"ladder price not affordable", 50, 100, 5, &Sweepstake::startSweepstake, true},
      {"alternative price off", 300, 100, 0, &Sweepstake::startSweepstakeWithAlternativePrice, false},
      {"ladder price below 0", 300, -100, 5, &Sweepstake::startSweepstake, false},
      {"ladder price no number", 300, std::nanf(""), 5, &Sweepstake::startSweepstake, false},
      {"alternative price below 0", 300, 100, -5, &Sweepstake::startSweepstakeWithAlternativePrice, false},
  };
  for (const Case& c : cases) {
    setAmount(coins, c.coins);
    Sweepstake* s = makeSweepstake([&](Sweepstake& w) {
      w.prices.defaultValue.steps = {rung(coins, c.ladder)};
      w.alternativePrice.amount = c.alternative;
      // The title is set on the shared coins commodity, not on the wheel, so it remains for the
      // later cases. Their "(none)" therefore means that no box opened, not that a box lacked this
      // title.
      coins->notEnoughtMessageNoStore.title = "Not enough coins";
    });
    (s->*c.start)();
    EXPECT_FALSE(s->isRunning()) << c.name;
    // A null next container shows that the refusal came before the draw, so no prize is left over
    // for a later end of spin to give.
    EXPECT_EQ(s->_nextWinContainer(), nullptr) << c.name;
    EXPECT_EQ(shownTitle(), c.notEnoughMessage ? "Not enough coins" : "(none)") << c.name;
    EXPECT_FLOAT_EQ(coins->amount, c.coins) << c.name;
    EXPECT_FLOAT_EQ(gems->amount, 10) << c.name;
    // Closes the box so that the next case, which expects "(none)", does not read this one's
    // title.
    if (box->isOpen()) box->dispose();
    Object::destroy(s->gameObject());
    frames(1);
  }
}

// Spins in a row with the draw's value fixed at 1 (the last candidate wins): always-containers
// wait for the rung index when the selector draws by orders.
TEST_F(SweepstakeTest, AlwaysContainersJoinTheDrawFromTheirRung) {
  struct Case {
    const char* name;
    bool useOrders;
    const char* wins;  // per spin: 'p' the plain prize, 'a' the always-container
  } cases[] = {{"by orders", true, "pppaa"}, {"without orders", false, "aaaaa"}};
  for (const Case& c : cases) {
    // Five paid spins leave the step at 5. Without this reset the second case would start past the
    // threshold of 3, and its wins would no longer show that the rung is ignored without orders.
    PrefsId(bundle, "WheelStep").setInt(0);
    setAmount(coins, 1000);
    auto plain = prize(stars, 1, 0, 1);
    // The order of -1 is what sets this container apart as an always-container; the plain prize
    // has order 0. It is also listed last, so with the draw fixed at 1 it wins as soon as it is a
    // candidate.
    auto always = prize(stars, 2, -1, 1000);
    Sweepstake* s = makeSweepstake([&](Sweepstake& w) {
      // The step before the spin is what counts: spins at steps 0, 1 and 2 draw the plain prize,
      // and the fourth, at step 3, is the first to draw the always-container. That gives "pppaa".
      w.minStepsBeforeAlwaysContainers = 3;
      // A single rung keeps the price at 10 while the step still rises, so five spins cost 50 of
      // the 1000 coins and none is refused.
      w.prices.defaultValue.steps = {rung(coins, 10)};
      w.winContainerSelector.useOrders = c.useOrders;
      w.winContainerSelector.addAutoValues = {plain, always};
      w.winContainerSelector.uniformValue = [] { return 1.0f; };
    });
    std::string won;
    for (size_t i = 0; i < std::string(c.wins).size(); ++i) {
      s->startSweepstake();
      // Read between start and end, while the drawn container is still pending. A '-' marks a spin
      // that drew neither, so a failure shows which spin went wrong.
      won += s->_nextWinContainer() == always.get() ? 'a' : s->_nextWinContainer() == plain.get() ? 'p' : '-';
      s->sweepstakeEnded();
    }
    EXPECT_EQ(won, c.wins) << c.name;
    Object::destroy(s->gameObject());
    frames(1);
  }
}

// When doubling is offered, the 7 stars arrive at the end of the spin but the event waits until
// the offer is declined. Without an offer, or when the container isn't opened, the event comes at
// once; the unopened container gives no stars even though it could be doubled.
TEST_F(SweepstakeTest, TheEndedEventWaitsForTheOpenersResult) {
  struct Case {
    const char* name;
    bool canBeDoubled, autoOpen;
    int heardAtEnd;
    float starsAtEnd;
  } cases[] = {
      {"doubling offered", true, true, 0, 7},
      {"no offer", false, true, 1, 7},
      {"not opened", true, false, 1, 0},
  };
  for (const Case& c : cases) {
    // The ladder step isn't reset here, so later cases pay the 150 rung; 300 coins cover either
    // price.
    setAmount(coins, 300);
    setAmount(stars, 0);
    auto won = prize(stars, 7, 0, 0, c.canBeDoubled);
    Sweepstake* s = makeSweepstake([&](Sweepstake& w) {
      w.winContainerSelector.addAutoValues = {won};
      w.autoOpenWinningContainer = c.autoOpen;
    });
    std::vector<CommonContainer*> heard;
    Subscription listening = s->sweepstakeEndedCallback.addListener(
        [&](std::shared_ptr<CommonContainer> container) { heard.push_back(container.get()); });
    s->startSweepstake();
    s->sweepstakeEnded();
    EXPECT_EQ(int(heard.size()), c.heardAtEnd) << c.name;
    EXPECT_FLOAT_EQ(stars->amount, c.starsAtEnd) << c.name;
    // Called in the cases without a pending offer too, where it must not raise the event a second
    // time. The size is asserted because the next check reads the first element.
    opener->doNotDoubleLastOpenedContainer();
    ASSERT_EQ(heard.size(), 1u) << c.name;
    EXPECT_EQ(heard[0], won.get()) << c.name;
    EXPECT_EQ(s->_lastWonContainer(), won.get()) << c.name;
    while (box->isOpen()) box->dispose();
    Object::destroy(s->gameObject());
    frames(1);
  }
}

TEST_F(SweepstakeTest, AnEmptyWheelSaysWhyAndDoesNotSpin) {
  // The items must be stored before the catalog is made, since it reads them as it wakes. The hat
  // is owned from the start; the crown needs level 2 and can be owned once.
  ASSERT_TRUE(JSONIO::writeToPrefs(
      *JSONNode::parse(R"({"items": [{"id": "hat", "title": "Hat", "maxAmount": 1}, )"
                       R"({"id": "crown", "title": "Crown", "maxAmount": 1, "availableFromLevel": 2}]})"),
      "SweepstakeTestHats", false));
  auto* catalog = make<Catalog>("Hats", [](Catalog& k) {
    k.storageName = "SweepstakeTestHats";
    k.readOnAwake = true;
    k.readOnly = true;
  });
  auto* inventory = make<Inventory>("OwnedHats", [&](Inventory& inv) {
    inv.storageName = "SweepstakeTestOwnedHats";
    inv.referenceCatalog = Ref<Catalog>(catalog);
  });
  ASSERT_TRUE(inventory->add(catalog->getItemWithId("hat")));
  struct Case {
    const char* name;
    bool limitToLevel;
    MessageBox::Type limitedType;
    const char* title;
  } cases[] = {
      {"nothing left", false, MessageBox::Type::OK, "Nothing left"},
      {"left out for the level", true, MessageBox::Type::OK, "Come back later"},
      {"left out, the level box silent", true, MessageBox::Type::SILENT, "Nothing left"},
  };
  for (const Case& c : cases) {
    Sweepstake* s = makeSweepstake([&](Sweepstake& w) {
      // The two reasons for an empty wheel are kept apart by the crown: owned in the first case,
      // not owned but left out by its level in the others. A silent level box falls back to the
      // general message, so the player still gets an answer.
      auto rule = std::make_shared<RandomContainerSelector::FillItemsFrom>();
      rule->addAllItemsFrom = Ref<Catalog>(catalog);
      rule->addAllCatalogItemsTo = Ref<Inventory>(inventory);
      // Without the level rule the crown stays in: owned already, like the hat.
      if (!c.limitToLevel) inventory->add(catalog->getItemWithId("crown"));
      // The fixture gives the wheel a prize of 7 stars; unless it is removed, the wheel is not
      // empty.
      w.winContainerSelector.addAutoValues.clear();
      w.winContainerSelector.addItemsFrom = {rule};
      w.winContainerSelector.limitItemsToLevel = c.limitToLevel;
      w.alwaysRebuildWinContainerList = true;
      w.emptySweepstakeMessage.title = "Nothing left";
      w.emptyLimitedSweepstakeMessage.title = "Come back later";
      w.emptyLimitedSweepstakeMessage.boxType = c.limitedType;
    });
    EXPECT_EQ(shownTitle(), "(none)") << c.name;  // the quiet tests of the availability open nothing
    s->startSweepstake();
    EXPECT_FALSE(s->isRunning()) << c.name;
    EXPECT_EQ(shownTitle(), c.title) << c.name;
    EXPECT_FLOAT_EQ(coins->amount, 300) << c.name;
    EXPECT_EQ(s->sinkValue(nullptr), nullptr) << c.name;
    while (box->isOpen()) box->dispose();
    Object::destroy(s->gameObject());
    frames(1);
    // Takes back the crown added by the first case. If it stayed owned, the level would no longer
    // be the only thing keeping it out in the next ones.
    inventory->removeOneItemWith("crown");
  }
}

// Asked for any commodity, the wheel answers with its ladder price; asked for gems, with the
// alternative price. The separate sink knows only the alternative price. Stars match neither, and
// an empty wheel makes both answer null.
TEST_F(SweepstakeTest, TheWheelAndItsAlternativePriceAreSinks) {
  struct Case {
    const char* name;
    float alternative;
    bool empty;
    Commodity* limit;
    float wheelPrice;        // -1: no sink value
    float alternativeSink;  // -1: no sink value
  } cases[] = {
      {"any commodity", 5, false, nullptr, 100, 5},
      {"coins", 5, false, coins, 100, -1},
      {"gems", 5, false, gems, 5, 5},
      {"stars", 5, false, stars, -1, -1},
      {"gems without an alternative price", 0, false, gems, -1, 0},
      {"empty", 5, true, nullptr, -1, -1},
  };
  for (const Case& c : cases) {
    Sweepstake* s = makeSweepstake([&](Sweepstake& w) {
      w.alternativePrice.amount = c.alternative;
      if (c.empty) w.winContainerSelector.addAutoValues.clear();
    });
    auto* alternative = make<AlternativePriceSweepstakeSink>(
        "AlternativeSink", [&](AlternativePriceSweepstakeSink& a) { a.target = Ref<Sweepstake>(s); });
    auto wheel = s->sinkValue(c.limit);
    auto other = alternative->sinkValue(c.limit);
    // Null is mapped to -1 because 0 is a real answer: with the alternative price at 0 the wheel
    // has no value for gems, but the separate sink returns one with amount 0.
    EXPECT_FLOAT_EQ(wheel ? wheel->amount : -1, c.wheelPrice) << c.name;
    EXPECT_FLOAT_EQ(other ? other->amount : -1, c.alternativeSink) << c.name;
    Object::destroy(s->gameObject());
    Object::destroy(alternative->gameObject());
    frames(1);
  }
}

// The main badge follows the ladder price unless the wheel is told to count the alternative one as
// well. With 50 coins and 10 gems, 100 coins are out of reach but 5 gems are not, so that setting
// alone decides whether it shows.
TEST_F(SweepstakeTest, TheSpinBadgeShowsWhileASpinIsAffordable) {
  struct Case {
    float coins, gems;
    bool withAlternative;
    bool badge, alternativeBadge;
  } cases[] = {
      {300, 0, false, true, false},
      {50, 10, false, false, true},
      {50, 10, true, true, true},
      {50, 0, true, false, false},
  };
  for (const Case& c : cases) {
    // Balances are set before the wheel is made, and the badges are read with no frame stepped, so
    // they must be right from the moment it wakes.
    setAmount(coins, c.coins);
    setAmount(gems, c.gems);
    auto* badge = make<UIAnimation>("Badge");
    auto* alternativeBadge = make<UIAnimation>("AlternativeBadge");
    Sweepstake* s = makeSweepstake([&](Sweepstake& w) {
      w.gotPriceAnimation = Ref<UIAnimation>(badge);
      w.gotAlternativePriceAnimation = Ref<UIAnimation>(alternativeBadge);
      w.gotPriceAnimationWithAlternativePrice = c.withAlternative;
    });
    auto* sinks = make<CommoditySinks>("Sinks", [&](CommoditySinks& k) { k.targets = {Ref<CommoditySink>(s)}; });
    EXPECT_EQ(badge->enabled(), c.badge) << c.coins << " " << c.withAlternative;
    EXPECT_EQ(alternativeBadge->enabled(), c.alternativeBadge) << c.coins;
    // The list of sinks goes by the ladder price only: 50 coins with 10 gems yield null, even
    // where the main badge is on.
    EXPECT_EQ(sinks->isEnoughForOne() != nullptr, c.coins >= 100) << c.coins;
    // The list type is spelled out because the four pointers have different types, from which a
    // braced list can't deduce one.
    for (Behaviour* b : std::initializer_list<Behaviour*>{s, badge, alternativeBadge, sinks}) Object::destroy(b->gameObject());
    frames(1);
  }
}

// 100 coins at the start, 10 spent elsewhere during the spin: the spin gives nothing, says so,
// and the wheel is idle again (not left running), ready for a spin that is paid.
TEST_F(SweepstakeTest, ASpinWhosePriceLeftDuringItGivesNothingAndFreesTheWheel) {
  struct Case {
    const char* name;
    void (Sweepstake::*start)();
    Commodity* spent;
    float have;
    const char* content;
  } cases[] = {
      {"ladder", &Sweepstake::startSweepstake, coins, 100, "Not enough coins: the spin was not paid."},
      {"alternative", &Sweepstake::startSweepstakeWithAlternativePrice, gems, 5,
       "Not enough gems: the spin was not paid."},
  };
  for (const Case& c : cases) {
    // Both balances equal their price exactly, so losing 10 coins or 1 gem is enough: 90 is below
    // 100, and 4 is below 5.
    setAmount(coins, 100);
    setAmount(gems, 5);
    setAmount(stars, 0);
    PrefsId(bundle, "WheelStep").setInt(0);
    analytics.events.clear();
    GameObject* button = GameObject::create("SpinButton");
    Sweepstake* s = makeSweepstake([&](Sweepstake& w) {
      w.waitUntilWinDisplay = 0.5f;
      w.hideWhileRunning = {Ref<GameObject>(button)};
    });
    std::vector<CommonContainer*> heard;
    Subscription listening = s->sweepstakeEndedCallback.addListener(
        [&](std::shared_ptr<CommonContainer> container) { heard.push_back(container.get()); });
    (s->*c.start)();
    ASSERT_TRUE(s->isRunning()) << c.name;
    c.spent->dec(c.have == 100 ? 10 : 1, false);
    seconds(0.6);
    EXPECT_FALSE(s->isRunning()) << c.name;
    EXPECT_EQ(s->_nextWinContainer(), nullptr) << c.name;
    EXPECT_FLOAT_EQ(stars->amount, 0) << c.name;
    EXPECT_TRUE(heard.empty()) << c.name;
    // The step must not move for an unpaid spin. At step 1 the retry would cost 150 coins, and the
    // 100 the player has again would be refused.
    EXPECT_EQ(ladderStep(), 0) << c.name;
    EXPECT_TRUE(button->activeSelf()) << c.name;
    EXPECT_EQ(shownTitle(), "Spin not paid") << c.name;
    EXPECT_EQ(shownContent(), c.content) << c.name;
    // Closing the one box must leave nothing open; a second message waiting behind it would show
    // up here.
    box->dispose();
    EXPECT_FALSE(box->isOpen()) << c.name << ": only the one box tells of it";
    EXPECT_EQ(analytics.count("ResourceSink"), 0) << c.name;

    // With the price back, the next spin runs and is paid.
    c.spent->add(c.have == 100 ? 10 : 1, false, false);
    (s->*c.start)();
    EXPECT_TRUE(s->isRunning()) << c.name;
    seconds(0.6);
    EXPECT_FLOAT_EQ(stars->amount, 7) << c.name;
    // The price is taken once over both spins: 100 - 10 + 10 - 100 coins, or 5 - 1 + 1 - 5 gems,
    // comes to 0.
    EXPECT_FLOAT_EQ(c.spent->amount, 0) << c.name;
    while (box->isOpen()) box->dispose();
    Object::destroy(s->gameObject());
    Object::destroy(button);
    frames(1);
  }
}

}  // namespace
}  // namespace sweeptest
