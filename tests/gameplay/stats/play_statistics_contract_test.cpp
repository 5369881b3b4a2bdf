// The play statistics as the layers below the gameplay reach them: custom statistics by key
// (none when undefined), the day's end and the reset of one persistency.
#include <optional>

#include "StatsFixture.h"
#include "gameplay/GameplayContracts.h"

namespace statstest {
namespace {

using P = contracts::PlayStatistics::Persistency;

TEST_F(StatsTest, PlayStatisticsContractAnswersCustomStatisticsByKey) {
  PlayStatisticsContract contract;
  EXPECT_EQ(contract.customStat("today"), std::nullopt) << "no statistics in the scene";
  contract.markDayEnded();  // nothing to end, nothing breaks
  GameplayStats* stats = launch();
  EXPECT_EQ(contract.customStat("today"), std::optional<float>(0)) << "defined, at 0";
  EXPECT_EQ(contract.customStat("tomorrow"), std::nullopt) << "not defined";
  stats->SetCustomStat("allTime", 3);
  stats->SetCustomStat("today", 4);
  stats->SetCustomStat("thisLaunch", 5);
  EXPECT_EQ(contract.customStat("today"), std::optional<float>(4));

  contract.resetAllCustomStatsOfType(P::Session);
  EXPECT_EQ(contract.customStat("thisLaunch"), std::optional<float>(0));
  EXPECT_EQ(contract.customStat("today"), std::optional<float>(4));
  stats->SetCustomStat("thisLaunch", 5);
  contract.resetAllCustomStatsOfType(P::Daily);
  EXPECT_EQ(contract.customStat("today"), std::optional<float>(0));
  EXPECT_EQ(contract.customStat("thisLaunch"), std::optional<float>(5));
  EXPECT_EQ(contract.customStat("allTime"), std::optional<float>(3));

  stats->SetCustomStat("today", 6);
  stats->SetCustomStat("allTime", 9);  // not saved by itself
  contract.markDayEnded();
  EXPECT_EQ(contract.customStat("today"), std::optional<float>(0));
  EXPECT_EQ(contract.customStat("allTime"), std::optional<float>(9));
  quitLaunch();
  launch();
  EXPECT_EQ(contract.customStat("allTime"), std::optional<float>(9)) << "the day's end saved the statistics";
  EXPECT_EQ(contract.customStat("today"), std::optional<float>(0));
}

}  // namespace
}  // namespace statstest
