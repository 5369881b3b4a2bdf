// Commodity statistics: what is counted (only the commodities marked for it), the rates per
// second of use and their estimates (none without time to divide by), the stored totals that a
// relaunch reads back while the since-start amounts begin again, and the received-item mark.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "contracts/PlayStatistics.h"
#include "economy/items/ItemsFixture.h"
#include "economy/statistics/CommodityAnalytics.h"
#include "engine/platform/Prefs.h"
#include "framework/data/JSONIO.h"
#include "support/ScopedContract.h"

namespace itemstest {
namespace {

// Play statistics whose use time is whatever the test sets, in seconds. The remaining answers are
// constants, and limiter states are neither loaded nor saved.
class UseTime : public contracts::PlayStatistics {
public:
  bool recorded() const override { return true; }
  float _totalUseTime() override { return seconds; }
  float _totalGameplayTime() const override { return 0; }
  int32_t _totalGameplays() const override { return 0; }
  int32_t _totalSessions() const override { return 1; }
  double _realtimeSinceFirstRun() const override { return 0; }
  bool loadLimit(GameplayStatLimitter&) override { return false; }
  bool saveLimit(const GameplayStatLimitter&) override { return false; }
  float seconds = 0;
};

class CommodityAnalyticsTest : public ItemsTest {
protected:
  // Both contracts are installed after the base world is up and before place() creates the
  // statistics that rely on them.
  void SetUp() override {
    ItemsTest::SetUp();
    counting = std::make_unique<ScopedContract<contracts::CommodityStatistics>>(&contract);
    stats = std::make_unique<ScopedContract<contracts::PlayStatistics>>(&useTime);
  }
  // Undoes SetUp in reverse, so both contracts are withdrawn before the base world goes.
  void TearDown() override {
    stats.reset();
    counting.reset();
    ItemsTest::TearDown();
  }
  // Coins (counted) and gems (not), then the statistics finding both in the scene.
  void place() {
    // The commodities come before the analytics, which looks for them in the scene. Coins are
    // marked for counting and gems are left unmarked, to show that their changes are ignored.
    coins = makeCoins(0);
    coins->includeInCommodityAnalytics = true;
    gems = make<Commodity>("Gems", [this](Commodity& c) { c.prefsId = PrefsId(bundle_.get(), "Gems"); });
    // The storage name is also the one under which the last test writes its damaged document;
    // readOnAwake makes a new instance take up the stored totals.
    analytics = make<CommodityAnalytics>("CommodityAnalytics", [](CommodityAnalytics& a) {
      a.storageName = "CommodityAnalytics";
      a.readOnAwake = true;
    });
  }

  CommodityStatisticsContract contract;
  UseTime useTime;
  std::unique_ptr<ScopedContract<contracts::CommodityStatistics>> counting;
  std::unique_ptr<ScopedContract<contracts::PlayStatistics>> stats;
  Commodity* coins = nullptr;
  Commodity* gems = nullptr;
  CommodityAnalytics* analytics = nullptr;
};

TEST_F(CommodityAnalyticsTest, RatesAndEstimatesOfTheCountedCommodities) {
  place();
  // Gains and uses are totalled separately: 40 generated and 10 used, not a net 30.
  coins->add(40, false, false);
  coins->dec(10, false);
  gems->add(5, false, false);
  // A rate is the total divided by the use time: 40 coins in 600 s give 1/15 a second, so 60 coins
  // take 900 s, reported as 15 minutes. At the use rate of 1/60 a second they last 3600 s. Without
  // a usable time the rates are 0 and the estimates -1, shown as "-".
  struct Case {
    const char* name;
    float useTime;
    float generateRate, useRate;
    float toGet60, toUse60;  // seconds
    const char* reportGet60;
  } cases[] = {
      {"ten minutes", 600, 40.0f / 600, 10.0f / 600, 60 / (40.0f / 600), 60 / (10.0f / 600), "15"},
      {"no time yet", 0, 0, 0, -1, -1, "-"},
      {"a broken clock", std::numeric_limits<float>::quiet_NaN(), 0, 0, -1, -1, "-"},
  };
  CommodityValue sixty(coins, 60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The totals stay as they are while the clock changes between cases, so each query has to
    // compute its rate afresh.
    useTime.seconds = c.useTime;
    EXPECT_FLOAT_EQ(analytics->getGenerateRateFor(*coins), c.generateRate);
    EXPECT_FLOAT_EQ(analytics->getUseRateFor(*coins), c.useRate);
    EXPECT_FLOAT_EQ(analytics->estimateTimeNeededToGenerate(sixty), c.toGet60);
    EXPECT_FLOAT_EQ(analytics->estimateTimeNeededToUse(sixty), c.toUse60);
    EXPECT_EQ(CommodityAnalyticsReporter::getReportValue(analytics->estimateTimeNeededToGenerate(sixty)), c.reportGet60);
  }
  EXPECT_FLOAT_EQ(analytics->getTotalGeneratedAmountFor(*coins), 40);
  EXPECT_FLOAT_EQ(analytics->getSessionUsedAmountFor(*coins), 10);
  EXPECT_FLOAT_EQ(analytics->getTotalGeneratedAmountFor(*gems), 0) << "gems are not marked for the statistics";
  EXPECT_EQ(analytics->debugReport().find("Gems"), std::string::npos);
  // No item has been received, so the report shows -1 rather than a length of time.
  EXPECT_NE(analytics->debugReport().find("Time since receiving item: -1"), std::string::npos) << analytics->debugReport();
}

TEST_F(CommodityAnalyticsTest, ReportsRoundHalvesToEven) {
  // These fractions are exact in binary, so they are true halves: 12.5 goes to 12 and 37.5 to 38,
  // each to the even neighbour.
  struct Case {
    double value;
    double rounded;
  } cases[] = {{0.125, 0.12}, {0.375, 0.38}, {3, 3}, {-0.125, -0.12}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(CommodityAnalytics::roundTwoDecimals(c.value), c.rounded) << c.value;
  // 30 coins in 10 minutes: 3 a minute; 60 more need 20 minutes.
  place();
  coins->add(30, false, false);
  useTime.seconds = 600;
  EXPECT_NE(analytics->debugReport().find("TGR: 3 "), std::string::npos) << analytics->debugReport();
  EXPECT_EQ(CommodityAnalyticsReporter::getReportValue(analytics->estimateTimeNeededToGenerate(CommodityValue(coins, 60))),
            "20");
}

TEST_F(CommodityAnalyticsTest, TotalsAreKeptAndTheSinceStartAmountsBeginAgain) {
  Catalog* pets = makeCatalog("Pets", catalogOf(R"({"id": "dog", "maxAmount": -1})"));
  // The two inventories share a catalog and differ in the mark alone, so the mark decides which
  // one sets the receive time.
  Inventory* kept = makeInventory("Kept", pets, [](Inventory& i) { i.includeInCommodityAnalytics = true; });
  Inventory* other = makeInventory("Other", pets);
  place();
  coins->add(25, false, false);
  useTime.seconds = 100;
  // The unmarked inventory goes first; the other order would already have left a receive time for
  // the -1 check to trip over.
  other->add(pets->getItemWithId("dog"));
  EXPECT_FLOAT_EQ(analytics->getTimeSinceReceivedItem(), -1) << "an inventory not marked leaves no mark";
  kept->add(pets->getItemWithId("dog"));
  // The dog arrived at 100 s of use, so at 130 s the time since then is 30.
  useTime.seconds = 130;
  EXPECT_FLOAT_EQ(analytics->getTimeSinceReceivedItem(), 30);
  frames(2);  // the counts are written with the frame's stored changes

  // place() has to follow the relaunch, because it points coins, gems and analytics at the new
  // launch's objects.
  relaunch();
  place();
  EXPECT_FLOAT_EQ(analytics->getTotalGeneratedAmountFor(*coins), 25);
  EXPECT_FLOAT_EQ(analytics->getSessionGeneratedAmountFor(*coins), 0);
  // What is stored is the use time at receipt, 100, and not the 30 s that had passed since.
  EXPECT_FLOAT_EQ(analytics->lastItemReceiveTime, 100);

  // A damaged number in the stored document is not taken.
  auto doc = engine::JSONNode::parse(
      R"({"analytics": {"Coins": {"totalUseAmount": "NaN", "totalGenerateAmount": 1e300}}, "object": {"lastItemReceiveTime": -7}})");
  ASSERT_TRUE(doc);
  // Replaces the stored document before the next launch reads it. The text "NaN" and 1e300, which
  // is beyond the range of a float, must both load as 0, and the negative time must load as -1,
  // meaning nothing received.
  ASSERT_TRUE(JSONIO::writeToPrefs(*doc, "CommodityAnalytics", false));
  relaunch();
  place();
  EXPECT_FLOAT_EQ(analytics->getTotalGeneratedAmountFor(*coins), 0);
  EXPECT_FLOAT_EQ(analytics->getTotalUsedAmountFor(*coins), 0);
  EXPECT_FLOAT_EQ(analytics->lastItemReceiveTime, -1);
}

}  // namespace
}  // namespace itemstest
