#pragma once
// The play statistics of the scene, as the usage limiters, offers and achievements read them.
#include <cstdint>
#include <optional>
#include <string_view>

#include "contracts/Installed.h"

class GameplayStatLimitter;

namespace contracts {

class PlayStatistics {
public:
  // When a custom statistic returns to 0, numbered as the statistics store it.
  enum class Persistency : int32_t { Persistent = 0, Daily = 1, Session = 2 };

  virtual ~PlayStatistics() = default;
  // Whether the scene keeps play statistics. Without them every total reads 0 and no limiter's
  // record is read or stored.
  virtual bool recorded() const = 0;
  virtual float _totalUseTime() = 0;
  virtual float _totalGameplayTime() const = 0;
  virtual int32_t _totalGameplays() const = 0;
  virtual int32_t _totalSessions() const = 0;
  virtual double _realtimeSinceFirstRun() const = 0;
  // Seconds of the current session (game time since launch) and the runs it has ended; as the
  // custom statistics, 0 unless the stand-in spells them out.
  virtual double _sessionTime() const { return 0; }
  virtual int32_t _sessionGameplays() const { return 0; }
  // Reads and stores a usage limiter's record of uses under its limit id; false when the scene
  // keeps no statistics.
  virtual bool loadLimit(GameplayStatLimitter& limit) = 0;
  virtual bool saveLimit(const GameplayStatLimitter& limit) = 0;
  // The custom statistics answer as a scene without them by default, so that stand-ins
  // written for the totals alone need not spell them out.
  // The value of the custom statistic of that name; none when no such statistic is defined
  // (or the scene keeps no statistics).
  virtual std::optional<float> customStat(std::string_view) const { return std::nullopt; }
  // Ends the statistics' day: the daily custom statistics return to 0 and all is saved.
  virtual void markDayEnded() {}
  // Every custom statistic of that persistency returns to 0, then all is saved.
  virtual void resetAllCustomStatsOfType(Persistency) {}
};

// The installed statistics when the scene keeps them, else null.
inline PlayStatistics* recordedPlayStatistics() {
  PlayStatistics* stats = get<PlayStatistics>();
  return stats && stats->recorded() ? stats : nullptr;
}

}  // namespace contracts
