/*
 * Checks the replacement of one commodity by another at an exchange rate, first on single values
 * and then on whole holders. A holder passed to holderCreated() is handed the installed replacers
 * through replaceValues() and converts its own values with them. The installed set is shared
 * static state, filled when a CommodityValueInitReplacers component becomes active, so the fixture
 * clears it after each test.
 */
#include "economy/SteppedCommodityValue.h"
#include "economy/commodity/CommodityFixture.h"
#include "economy/values/CommodityValueHolders.h"
#include "economy/values/CommodityValueInitReplacers.h"

using namespace engine;

namespace economytest {

namespace {
// A holder of one price and one ladder, as the continue dialog or a store product.
class PriceHolder : public CommodityValueHolder {
public:
  void replaceValues(const CommodityValueReplacers& r) override {
    r.convertInsideObject(&price);
    // The ladder passes the replacers on to its rungs, so a holder need not walk the steps itself.
    ladder.replaceValues(r);
  }
  CommodityValue price;
  SteppedCommodityValue ladder;
};
}  // namespace

class ReplacerTest : public CommodityTest {
protected:
  void SetUp() override {
    CommodityTest::SetUp();
    a = make("A");
    b = make("B");
    c = make("C");
  }
  void TearDown() override {
    // The set would otherwise outlast the test, and the check that a holder stays unchanged with
    // no replacers installed would depend on test order.
    CommodityValueHolders::setInitReplacers(nullptr);
    CommodityTest::TearDown();
  }
  CommodityValueReplacer replacer(Commodity* from, Commodity* to, float rate, bool round) {
    CommodityValueReplacer r;
    r.fromCommodity = Ref<Commodity>(from);
    r.toCommodity = Ref<Commodity>(to);
    r.exchangeRate = rate;
    r.roundAmount = round;
    return r;
  }
  Commodity* a = nullptr;
  Commodity* b = nullptr;
  Commodity* c = nullptr;
};

TEST_F(ReplacerTest, ReplacersApplyInOrderAndRoundHalvesToEven) {
  struct Case {
    Commodity* from;
    float amount, rateAB, rateBC;
    bool round;
    Commodity* to;
    float expected;
  };
  // In the first row 10 A become 20 B and then 60 C. This relies on list order: with B to C placed
  // first, the value would stop at 20 B.
  Case cases[] = {
      {a, 10, 2, 3, false, c, 60},    // A -> B -> C, both rates
      {b, 10, 2, 3, false, c, 30},    // only the second applies
      {c, 10, 2, 3, false, c, 10},    // untouched
      {a, 5, 0.5f, 1, true, c, 2},    // 2.5 -> 2
      {a, 7, 0.5f, 1, true, c, 4},    // 3.5 -> 4
      {a, 5, 0.5f, 1, false, c, 2.5f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.amount * 10 + k.rateAB);
    CommodityValueReplacers list;
    // Only the second replacer rounds, so 5 A at 0.5 reach it as 2.5 and the halves in the table
    // come from a single rounding.
    list.replacers = {replacer(a, b, k.rateAB, false), replacer(b, c, k.rateBC, k.round)};
    CommodityValue v(k.from, k.amount);
    list.convertInsideObject(&v);
    EXPECT_EQ(v._commodity(), k.to);
    EXPECT_FLOAT_EQ(v.amount, k.expected);
  }
  CommodityValueReplacers list;
  list.convertInsideObject(nullptr);  // nothing for no value
}

TEST_F(ReplacerTest, HoldersGetTheReplacersOfTheRunningBuild) {
  PriceHolder before;
  before.price = CommodityValue(a, 4);
  CommodityValueHolders::holderCreated(&before);
  EXPECT_EQ(before.price._commodity(), a) << "no replacers installed yet";

  GameObject* g = GameObject::create("Replacers");
  // Kept inactive until the list is filled, because activation is what installs it.
  g->setActive(false);
  auto* init = g->addComponent<CommodityValueInitReplacers>();
  init->replacers.replacers = {replacer(a, b, 10, false)};
  g->setActive(true);
  ASSERT_TRUE(CommodityValueHolders::initReplacers());

  PriceHolder holder;
  holder.price = CommodityValue(a, 4);
  holder.ladder.steps.resize(2);
  holder.ladder.steps[0].value = CommodityValue(a, 1);
  holder.ladder.steps[1].value = CommodityValue(c, 1);
  // The price becomes 4 * 10 = 40 B and the first rung 1 * 10 = 10 B. No replacer starts from C,
  // so the second rung keeps its commodity.
  CommodityValueHolders::holderCreated(&holder);
  EXPECT_EQ(holder.price._commodity(), b);
  EXPECT_EQ(holder.price.amount, 40);
  EXPECT_EQ(holder.ladder.steps[0].value._commodity(), b);
  EXPECT_EQ(holder.ladder.steps[0].value.amount, 10);
  EXPECT_EQ(holder.ladder.steps[1].value._commodity(), c);

  GameObject* off = GameObject::create("OffReplacers");
  off->setActive(false);
  auto* offInit = off->addComponent<CommodityValueInitReplacers>();
  // Switches the component off for the platform the tests run as. Had its list been installed, the
  // price below would turn into C; getting B shows that the earlier set is still in place, neither
  // replaced nor cleared.
  offInit->setForVersion.android = false;
  offInit->replacers.replacers = {replacer(a, c, 1, false)};
  off->setActive(true);
  PriceHolder later;
  later.price = CommodityValue(a, 4);
  CommodityValueHolders::holderCreated(&later);
  EXPECT_EQ(later.price._commodity(), b) << "a mask that is off installs nothing";
}

}  // namespace economytest
