#pragma once
// The play statistics of the scene, as the usage limiters, offers and achievements read them.
#include <cstdint>

#include "contracts/Installed.h"

class GameplayStatLimitter;

namespace contracts {

class PlayStatistics {
public:
  virtual ~PlayStatistics() = default;
  // Whether the scene keeps play statistics. Without them every total reads 0 and no limiter's
  // record is read or stored.
  virtual bool recorded() const = 0;
  virtual float _totalUseTime() = 0;
  virtual float _totalGameplayTime() const = 0;
  virtual int32_t _totalGameplays() const = 0;
  virtual int32_t _totalSessions() const = 0;
  virtual double _realtimeSinceFirstRun() const = 0;
  // Reads and stores a usage limiter's record of uses under its limit id; false when the scene
  // keeps no statistics.
  virtual bool loadLimit(GameplayStatLimitter& limit) = 0;
  virtual bool saveLimit(const GameplayStatLimitter& limit) = 0;
};

// The installed statistics when the scene keeps them, else null.
inline PlayStatistics* recordedPlayStatistics() {
  PlayStatistics* stats = get<PlayStatistics>();
  return stats && stats->recorded() ? stats : nullptr;
}

}  // namespace contracts
