#pragma once
// Launches over the same stored preferences (the timed gates' world: a moved clock, a timer
// store, a bundle, a message box) with the challenges' own pieces: a currency with a bare store
// for rewards and skips, a second bundle for the challenge states, the play statistics as the
// test sets them, and challenges drawn from templates the test writes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../timed/TimedFixture.h"
#include "contracts/PlayStatistics.h"
#include "economy/CommodityStore.h"
#include "economy/Currency.h"
#include "progression/challenges/TimedChallenges.h"
#include "progression/missions/MissionTemplate.h"
#include "progression/timed/TimedAccess.h"
#include "support/ScopedContract.h"

namespace challengestest {

// The statistics a challenge reads: the play time and the custom statistics' resets.
class TestStatistics : public contracts::PlayStatistics {
public:
  bool recorded() const override { return true; }
  float _totalUseTime() override { return 0; }
  float _totalGameplayTime() const override { return gameplayTime; }
  int32_t _totalGameplays() const override { return 0; }
  int32_t _totalSessions() const override { return 0; }
  double _realtimeSinceFirstRun() const override { return 0; }
  bool loadLimit(GameplayStatLimitter&) override { return false; }
  bool saveLimit(const GameplayStatLimitter&) override { return false; }
  void markDayEnded() override { ++daysEnded; }
  void resetAllCustomStatsOfType(Persistency p) override { resets.push_back(int(p)); }

  float gameplayTime = 0;
  int daysEnded = 0;
  std::vector<int> resets;
};

class ChallengesTest : public timedtest::TimedTest {
protected:
  void SetUp() override;
  void TearDown() override;
  // The launch's currency, store and state bundle (after the gates' world).
  void launchWorld();
  void relaunchWorld(double closedSeconds);
  // A template of one ">=" condition on the key between min and max, paying 10 and skipped
  // for 5; "${key}" in its description.
  MissionTemplate challengeTemplate(const std::string& key, float minValue = 10, float maxValue = 20) const;
  // Five templates on different keys.
  std::vector<MissionTemplate> fiveTemplates() const;
  // The challenges with their daily gate, configured before they wake.
  TimedChallenges* makeChallenges(const std::function<void(TimedChallenges&)>& configure = {});
  // A results record with an id and numbers.
  static std::shared_ptr<JSONParamizer> results(const std::string& uniqueId,
                                                std::vector<std::pair<std::string, float>> values);
  // The challenge meeting its own condition's target.
  static std::shared_ptr<JSONParamizer> meeting(const Mission& challenge, const std::string& uniqueId);
  static std::vector<Mission::State> states(const TimedChallenges& c);
  engine::JSONNode stored(const TimedChallenges& c) const { return c.missionsPrefsId.getJSONObject(); }

  TestStatistics stats;
  std::optional<ScopedContract<contracts::PlayStatistics>> installed;
  Currency* money = nullptr;
  CommodityStore* store = nullptr;
  PrefsBundle* stateBundle = nullptr;
  TimedAccess* gate = nullptr;
};

}  // namespace challengestest
