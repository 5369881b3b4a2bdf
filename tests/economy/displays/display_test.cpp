// Amount and value displays: templates, affordability and the rows of a multi value.
#include <gtest/gtest.h>

#include "../commodity/CommodityFixture.h"
#include "economy/CommodityValue.h"
#include "economy/MultiValue.h"
#include "economy/Commodities.h"
#include "economy/displays/CommodityDisplay.h"
#include "economy/displays/CommodityScreen.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "economy/displays/MultiValueDisplay.h"
#include "engine/ui/Text.h"

namespace economytest {
namespace {

using namespace engine;

// Checks what economy displays write into their labels and which rows and badges they show, from a
// single amount up to a whole screen of commodities. A test wires a display to its commodities by
// hand, then calls it or runs a frame and reads back text and active flags. makeDisplay() leaves
// the new label in the shared field label, so that field follows the newest display only. Tests
// with several rows read each row's own Text instead.
class DisplayTest : public CommodityTest {
protected:
  template <class D>
  D* makeDisplay(const std::string& name, GameObject* parent = nullptr) {
    GameObject* g = GameObject::create(name, parent);
    label = g->addComponent<Text>();
    D* d = g->addComponent<D>();
    d->text = Ref<Text>(label);
    return d;
  }
  Text* label = nullptr;
};

TEST_F(DisplayTest, TemplateWrapsTheAmountOnlyWhenSet) {
  struct Case {
    std::string tmpl;
    float amount;
    std::string shown;
  } cases[] = {{"", 25, "25"}, {"x${value} coins", 25, "x25 coins"}, {"${value}/${value}", 3, "3/3"}};
  Commodity* coins = make("Coins", [](Commodity& c) { c.maxAmount = 1000; });
  for (const Case& c : cases) {
    // Passes the difference, since add() changes the amount instead of setting it: after the two
    // cases at 25, the third passes 3 - 25 = -22 to end at 3.
    coins->add(c.amount - coins->amount, false, false);
    CommodityDisplay* d = makeDisplay<CommodityDisplay>("Display");
    d->commodity = Ref<Commodity>(coins);
    d->setTemplate(c.tmpl);
    frames(1);
    EXPECT_EQ(label->text(), c.shown) << c.tmpl;
  }
}

TEST_F(DisplayTest, MaxTextJoinsPrefixAndAmount) {
  CommodityDisplay* d = makeDisplay<CommodityDisplay>("Display");
  Text* maxLabel = GameObject::create("Max")->addComponent<Text>();
  d->maxText = Ref<Text>(maxLabel);
  d->maxPrefix = "of";
  // The maximum comes in as finished text and the join adds the space: "of" and "50" give "of 50".
  // No commodity is needed.
  d->updateMaxAmount("50");
  EXPECT_EQ(maxLabel->text(), "of 50");
}

TEST_F(DisplayTest, ActivatorShowsOnlyWhatThePlayerCanPayNow) {
  Commodity* coins = make("Coins", [](Commodity& c) { c.maxAmount = 1000; });
  coins->add(100, false, false);
  // With 100 coins owned, a price of 100 is still payable and 101 is one too many. Negative prices
  // hide the badge although 100 is more than they ask.
  struct Case {
    float price;
    bool shown;
  } cases[] = {{50, true}, {100, true}, {101, false}, {-1, false}, {-5, false}};
  for (const Case& c : cases) {
    CommodityValueDisplay* d = makeDisplay<CommodityValueDisplay>("Price");
    GameObject* badge = GameObject::create("Badge");
    // Starts in the opposite state, so a setTo() that leaves the badge alone fails the case.
    badge->setActive(!c.shown);
    d->activateIfHasAmount = Ref<GameObject>(badge);
    CommodityValue price(coins, c.price);
    d->setTo(&price);
    EXPECT_EQ(badge->activeSelf(), c.shown) << c.price;
  }
  EXPECT_FLOAT_EQ(coins->amount, 100) << "testing affordability never pays";
}

TEST_F(DisplayTest, MultiValueRowsOnlyForTheExactValueClasses) {
  Commodity* coins = make("Coins", [](Commodity& c) { c.maxAmount = 1000; });
  Commodity* gems = make("Gems", [](Commodity& c) { c.maxAmount = 1000; });
  GameObject* grid = GameObject::create("Grid");
  GameObject::create("Stale", grid);
  // Makes an inactive row prototype of the type tag points to. tag is a null pointer that only
  // carries the type D and is never read. Each call moves label, so the rows are read through
  // getComponent() below.
  auto proto = [&](const std::string& name, auto* tag) {
    using D = std::remove_pointer_t<decltype(tag)>;
    D* d = makeDisplay<D>(name);
    d->gameObject()->setActive(false);
    return Ref<GameObject>(d->gameObject());
  };
  MultiValueDisplay* view = GameObject::create("View")->addComponent<MultiValueDisplay>();
  view->valuesGrid = Ref<GameObject>(grid);
  view->currencyValueDisplayProto = proto("CurrencyRow", static_cast<CurrencyValueDisplay*>(nullptr));
  view->commodityValueDisplayProto = proto("CommodityRow", static_cast<CommodityValueDisplay*>(nullptr));

  MultiValue values;
  values.values.push_back(std::make_shared<CurrencyValue>(coins, 5));
  values.values.push_back(std::make_shared<CommodityValue>(gems, 7));
  values.values.push_back(std::make_shared<Value>(gems, 9));  // not a display kind
  view->setTo(values);
  frames(1);  // the stale row is destroyed at the end of the frame

  // Three values and a stale child end as two rows: the plain Value matches neither prototype, and
  // the others keep their order in the list.
  ASSERT_EQ(grid->transform()->childCount(), 2);
  auto rowText = [&](int i) { return grid->transform()->getChild(i)->gameObject()->getComponent<Text>()->text(); };
  EXPECT_EQ(rowText(0), "5");
  EXPECT_EQ(rowText(1), "7");
}

TEST_F(DisplayTest, CommodityScreenHasOneRowPerCommodityInListOrder) {
  GameObject* list = GameObject::create("List");
  list->setActive(false);
  auto* commodities = list->addComponent<Commodities>();
  commodities->storageName = "ScreenTest";
  for (const char* n : {"Gems", "Coins", "Stars"}) {
    auto* c = GameObject::create(n, list)->addComponent<Commodity>();
    c->prefsId = PrefsId(commodities, n);
    c->maxAmount = 100;
  }
  list->setActive(true);
  (*commodities)["Coins"]->add(12, false, false);

  GameObject* proto = GameObject::create("Row");
  proto->setActive(false);
  proto->addComponent<CommodityDisplay>()->text = Ref<Text>(proto->addComponent<Text>());
  GameObject* grid = GameObject::create("Grid");
  // Kept only to compare addresses later; it must not be dereferenced once the frame has destroyed
  // the object.
  GameObject* stale = GameObject::create("Stale", grid);
  GameObject* g = GameObject::create("Screen");
  g->setActive(false);
  auto* screen = g->addComponent<CommodityScreen>();
  screen->itemGrid = Ref<GameObject>(grid);
  screen->commodities = Ref<Commodities>(commodities);
  screen->commodityDisplayProto = Ref<GameObject>(proto);
  g->setActive(true);
  frames(1);

  ASSERT_EQ(grid->transform()->childCount(), 3) << "the stale row is gone";
  auto row = [&](int i) { return grid->transform()->getChild(i)->gameObject(); };
  // Creation order, which differs from alphabetical order, so a sorted screen would fail here.
  const char* order[] = {"Gems", "Coins", "Stars"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(row(i), stale);
    EXPECT_EQ(row(i)->getComponent<CommodityDisplay>()->_commodity(), (*commodities)[order[i]]);
  }
  EXPECT_EQ(row(1)->getComponent<Text>()->text(), "12");

  // Rows follow the amounts when the screen is shown again.
  screen->close();
  (*commodities)["Coins"]->add(30, false, false);
  // A closed screen leaves its rows as they were. open() has to rewrite them at once, with no
  // frame in between: 12 + 30 = 42, under the maximum of 100.
  EXPECT_EQ(row(1)->getComponent<Text>()->text(), "12");
  screen->open();
  EXPECT_TRUE(g->activeSelf());
  EXPECT_EQ(row(1)->getComponent<Text>()->text(), "42");
}

}  // namespace
}  // namespace economytest
