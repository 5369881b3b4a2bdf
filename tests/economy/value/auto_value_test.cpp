/*
 * Checks how an auto-sized reward works out its commodity and amount from the next price of its
 * sinks, from weighted buckets and from a chance-based taster. The fixture holds a reward
 * configured as 10 coins; a test sets its sources, calls adjust() and compares the result. The
 * configured value is kept in defaultValue, so repeated calls start from it and not from the
 * previous result. The JSON test at the end shows which settings survive a transfer.
 */
#include "economy/sinks/SinksFixture.h"
#include "economy/values/AutoCommodityValue.h"
#include "engine/core/Random.h"
#include "framework/data/JSONTransfer.h"

using namespace engine;

namespace economytest {

class AutoValueTest : public SinksTest {
protected:
  void SetUp() override {
    SinksTest::SetUp();
    reward = AutoCommodityValue(coins, 10);
    // Buckets, tasters and spreads depend on random draws, so a fixed seed gives the tests the
    // same sequence on each run.
    Random::global().seed(3);
  }
  AutoCommodityValue reward;
};

// A share of the next price, truncated to a whole number, then capped; the configured value
// comes back before every adjust.
TEST_F(AutoValueTest, SizesFromTheNextPrice) {
  // The share stays at its default of 0.2, so a price of 4 gives 0.8, which truncates to 0. A cap
  // of 0 sets no bound: with maxCap 0 the first row still gives 19.
  struct Case {
    float nextPrice, owned, minCap, maxCap, expected;
  } cases[] = {
      {99, 0, 0, 0, 19},    // 19.8 truncated
      {99, 0, 25, 0, 25},   // lower bound
      {99, 0, 0, 12, 12},   // upper bound
      {99, 200, 0, 0, 19},  // nothing missing: any priced sink
      {4, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.nextPrice * 100 + k.minCap + k.maxCap);
    // The list of sinks outlives a pass, so without this the price from an earlier row would still
    // be a candidate.
    sinks->targets.clear();
    sink(gems, k.nextPrice);
    gems->amount = k.owned;
    reward.amountFromSinks = Ref<CommoditySinks>(sinks);
    reward.amountMinCap = k.minCap;
    reward.amountMaxCap = k.maxCap;
    reward.adjust();
    EXPECT_EQ(reward._commodity(), gems) << "the reward takes the price's commodity";
    EXPECT_EQ(reward.amount, k.expected);
    ASSERT_TRUE(reward.defaultValue);
    // One reward goes through all the rows, so this also shows that a later adjust does not save
    // the previous gems result as the configured value.
    EXPECT_EQ(reward.defaultValue->_commodity(), coins);
    EXPECT_EQ(reward.defaultValue->amount, 10);
  }
}

TEST_F(AutoValueTest, WithoutPricesOrSinksTheConfiguredValueStays) {
  // A price of -1 counts as no price, which leaves nothing to size from.
  sink(gems, -1);
  reward.amountFromSinks = Ref<CommoditySinks>(sinks);
  reward.adjust();
  EXPECT_EQ(reward._commodity(), coins);
  EXPECT_EQ(reward.amount, 10);

  AutoCommodityValue own(coins, 10);
  // Half of 10 either way gives 5 to 15. Spreading the last result instead of the configured 10
  // could drift out of that range over fifty calls.
  own.randomPercentage = 0.5f;
  for (int i = 0; i < 50; ++i) {
    own.adjust();
    EXPECT_EQ(own._commodity(), coins);
    EXPECT_GE(own.amount, 5);
    EXPECT_LE(own.amount, 15);
    EXPECT_EQ(own.amount, float(int(own.amount))) << "rounded by its whole-number commodity";
  }
  AutoCommodityValue off(coins, 10);
  off.autoAdjust = false;
  // This cap would raise the amount to 50 if adjust() did its work; with autoAdjust off it neither
  // caps nor fills defaultValue.
  off.amountMinCap = 50;
  off.adjust();
  EXPECT_EQ(off.amount, 10);
  EXPECT_FALSE(off.defaultValue);
}

// Buckets pick the commodity by chance and scale the size; sinks are narrowed to it.
TEST_F(AutoValueTest, BucketsChooseTheCommodity) {
  sink(coins, 100);
  sink(gems, 50);
  reward.amountFromSinks = Ref<CommoditySinks>(sinks);
  AutoCommodityValuePercentage toCoins, toGems;
  toCoins.percentage = 0.5f;
  toCoins.currency = Ref<Commodity>(coins);
  toCoins.amountMultiply = 3;
  toGems.percentage = 0.5f;
  toGems.currency = Ref<Commodity>(gems);
  reward.amountFromPercentages = {toCoins, toGems};
  int coinRewards = 0, gemRewards = 0;
  for (int i = 0; i < 100; ++i) {
    reward.adjust();
    if (reward._commodity() == coins) {
      ++coinRewards;
      // A fifth of the coin price of 100 is 20, and the bucket triples it.
      EXPECT_EQ(reward.amount, 60);
    } else {
      ASSERT_EQ(reward._commodity(), gems);
      ++gemRewards;
      // A fifth of the gem price of 50, with the bucket's multiplier left at its default.
      EXPECT_EQ(reward.amount, 10);
    }
  }
  EXPECT_GT(coinRewards, 20);
  EXPECT_GT(gemRewards, 20);

  // Buckets that do not cover every draw leave the configured value for the rest.
  reward.amountFromPercentages = {toGems};
  // A chance of 0 means the bucket is not picked. The coin sink alone would give 20, so the 10
  // below shows that sinks do not size the value when no bucket is chosen.
  reward.amountFromPercentages[0].percentage = 0;
  reward.adjust();
  EXPECT_EQ(reward._commodity(), coins);
  EXPECT_EQ(reward.amount, 10);
}

TEST_F(AutoValueTest, TasterIsGivenByChanceAndCountedWhenUsed) {
  reward.tasterValue = CommodityValue(gems, 2);
  // Above 1, so that no draw between 0 and 1 can miss the taster.
  reward.tasterPercentage = 1.01f;
  reward.tasterLimitter.onlyOnce = true;
  reward.tasterLimitter.limitId = "taster";
  reward.tasterLimitter.limitType = GameplayStatLimitter::LimitType::GAMEPLAYS;
  reward.adjust();
  EXPECT_TRUE(reward.isTaster);
  EXPECT_EQ(reward._commodity(), gems);
  EXPECT_EQ(reward.amount, 2);
  reward.adjust();
  EXPECT_TRUE(reward.isTaster) << "asked without marking";
  // The use is counted here and not in adjust(), so a reward can be worked out several times
  // before it is given. The call also brings the configured value back at once.
  reward.markTasterUsed();
  EXPECT_FALSE(reward.isTaster) << "the limiter now refuses the taster";
  EXPECT_EQ(reward._commodity(), coins);
  EXPECT_EQ(reward.amount, 10);
  reward.markTasterUsed();
  EXPECT_EQ(reward.amount, 10);
}

}  // namespace economytest

namespace economytest {

TEST_F(AutoValueTest, TransfersOnlyItsMarkedMembers) {
  reward.amountFromSinks = Ref<CommoditySinks>(sinks);
  reward.autoAdjust = false;
  // Differs from the default of 0.2, so the value read back at the end tells a member left out
  // from one copied.
  reward.amountPercentage = 0.7f;
  JSONNode json = JSONTransfer::objectToJSON(reward);
  EXPECT_EQ(json.get("amount").floatValue(), 10) << json.toJSON();
  EXPECT_EQ(json.get("amountFromSinks").get("name").stringValue(), "Sinks");
  EXPECT_FALSE(json.has("amountPercentage"));
  AutoCommodityValue read;
  JSONTransfer::JSONToObject(json, &read);
  EXPECT_EQ(read._commodity(), coins);
  EXPECT_FALSE(read.autoAdjust);
  // The sinks travel as a reference by name, which reading resolves to the same object.
  EXPECT_EQ(read.amountFromSinks.get(), sinks);
  EXPECT_FLOAT_EQ(read.amountPercentage, 0.2f);
}

}  // namespace economytest
