/*
 * Checks how a CommoditySinks list picks a sink and answers questions of need, sufficiency and
 * availability. The fixture appends sinks with fixed prices, and the tests vary the owned amounts
 * and the limiting commodity. Sinks without a price stay in the list but take no part in the
 * answers.
 */
#include "economy/sinks/SinksFixture.h"
#include "engine/core/Random.h"

using namespace engine;

namespace economytest {

TEST_F(SinksTest, NextTransactionPrefersAffordableThenCheapestMissing) {
  struct Case {
    float owned;
    bool onlyMissing, smallest;
    float expected;  // price of the answer; -1 none
  } cases[] = {
      {40, false, true, 30},  // affordable: returned at once
      {40, true, true, 50},   // only the missing one competes
      {10, true, true, 30},   {10, true, false, 50}, {10, false, false, 50},
      {60, true, true, -1},   // nothing is missing
  };
  // The dearer sink comes first, so an answer of 30 cannot come from list order. With 40 owned, 30
  // is affordable and 50 is missing; with 10 owned both are missing and the smallest flag decides.
  sink(coins, 50);
  sink(coins, 30);
  sink(coins, -1);
  for (const Case& k : cases) {
    // The trace packs the case into one number: 40 owned, onlyMissing false and smallest true give
    // 4001.
    SCOPED_TRACE(k.owned * 100 + k.onlyMissing * 10 + k.smallest);
    coins->amount = k.owned;
    CommoditySink* s = sinks->getNextTransactionSink(k.onlyMissing, nullptr, k.smallest);
    auto v = sinks->getNextTransactionValue(k.onlyMissing, nullptr, k.smallest);
    if (k.expected < 0) {
      EXPECT_EQ(s, nullptr);
      EXPECT_EQ(v, nullptr);
      continue;
    }
    ASSERT_NE(s, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->amount, k.expected);
  }
  EXPECT_TRUE(messages.empty()) << "the affordability test opens nothing";
}

TEST_F(SinksTest, EqualPricesAreDecidedByACoinFlip) {
  sink(coins, 50);
  FixedSink* first = sink(coins, 30);
  FixedSink* second = sink(coins, 30);
  coins->amount = 10;
  // A fixed seed makes the 200 draws repeatable. Their sum proves that the sink at 50 never wins,
  // and the two lower bounds prove that neither tied sink is always chosen.
  Random::global().seed(11);
  int firsts = 0, seconds = 0;
  for (int i = 0; i < 200; ++i) {
    CommoditySink* s = sinks->getNextTransactionSink(true, nullptr, true);
    firsts += s == first;
    seconds += s == second;
  }
  EXPECT_EQ(firsts + seconds, 200);
  EXPECT_GT(firsts, 0);
  EXPECT_GT(seconds, 0);
}

TEST_F(SinksTest, NeedAndEnoughQueries) {
  struct Case {
    float coins, gems;
    Commodity* limit;
    bool anyInNeed, allInNeed, enoughForOne, enoughForAll, anyAvailable;
  };
  // With 20 coins and no gems, the coin sink is covered and the gem sink is in need, so both "any"
  // answers are true and both "all" answers false. A limit leaves just the sinks priced in that
  // commodity.
  sink(coins, 20);
  sink(gems, 5);
  sink(coins, -1);
  Case cases[] = {
      {0, 0, nullptr, true, true, false, false, true},
      {20, 0, nullptr, true, false, true, false, true},
      {20, 5, nullptr, false, false, true, true, true},
      {0, 5, gems, false, false, true, true, true},
      {0, 5, coins, true, true, false, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.coins * 100 + k.gems);
    coins->amount = k.coins;
    gems->amount = k.gems;
    EXPECT_EQ(sinks->isAnyInNeed(k.limit) != nullptr, k.anyInNeed);
    EXPECT_EQ(sinks->isAllInNeed(k.limit), k.allInNeed);
    EXPECT_EQ(sinks->isEnoughForOne(k.limit) != nullptr, k.enoughForOne);
    EXPECT_EQ(sinks->isEnoughForAll(k.limit), k.enoughForAll);
    EXPECT_EQ(sinks->isAnyAvailable(k.limit), k.anyAvailable);
  }
}

TEST_F(SinksTest, UnpricedSinksAreSkippedByEveryQuery) {
  sink(coins, -1);
  sink(gems, -1);
  // With nothing priced, the "all" questions hold because no sink contradicts them, while the
  // "any" questions find no sink to return.
  EXPECT_TRUE(sinks->isAllInNeed());
  EXPECT_TRUE(sinks->isEnoughForAll());
  EXPECT_EQ(sinks->isAnyInNeed(), nullptr);
  EXPECT_EQ(sinks->isEnoughForOne(), nullptr);
  EXPECT_FALSE(sinks->isAnyAvailable());
  EXPECT_EQ(sinks->getNextTransactionSink(false, nullptr, true), nullptr);
  EXPECT_FALSE(sinks->targets[0]->isAvailable(nullptr));
}

}  // namespace economytest
