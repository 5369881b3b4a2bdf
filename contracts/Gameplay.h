#pragma once
// The gameplay flow's services to the layers below it: the run protocol that every participant
// of a run implements, the state of the run, the loaded level and the play statistics.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Class.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine
class GameplayStatLimitter;
class JSONParamizer;
class JSONParamizerStatic;

// A participant of a run. The game manager talks to every participant only through these
// steps, broadcast by GameplayComponents to every enabled component in collection order.
class GameplayComponent : public engine::Behaviour {
  TW_CLASS(GameplayComponent, engine::Behaviour)
public:
  // A run has started: the price is taken and the results are cleared.
  virtual void gameplayStarted() = 0;
  // The end of the run was detected, before the continue offer or the exit.
  virtual void gameplayEnded() = 0;
  // The run is left normally; results are written here.
  virtual void gameplayExit() = 0;
  // The run was abandoned through the cancel question.
  virtual void gameplayCancelled() = 0;
  // An accepted continue is being prepared (only when the manager delays the continue).
  virtual void gameplayPrepareToContinue() {}
  // The runner created the run's characters; continued is true for a continue.
  virtual void charactersCreated(bool /*continued*/) {}
  // The run goes on after a continue.
  virtual void gameplayContinued() = 0;
  // Polled every frame during a run: may the run end now.
  virtual bool isReadyToExit() = 0;
  // Polled once at the end: may this run be continued.
  virtual bool canContinue() { return true; }
};

// Something that throws coins into the run's coin pick-ups (a chest or an enemy holds one).
class CoinBurster : public engine::Behaviour {
  TW_CLASS(CoinBurster, engine::Behaviour)
public:
  // Throws the coins out.
  virtual void burst() = 0;
};

namespace contracts {

// The play statistics as the usage limiters and achievements read them.
class PlayStatistics {
public:
  virtual ~PlayStatistics() = default;
  virtual float _totalUseTime() = 0;
  virtual float _totalGameplayTime() const = 0;
  virtual int32_t _totalGameplays() const = 0;
  virtual int32_t _totalSessions() const = 0;
  virtual double _realtimeSinceFirstRun() const = 0;
  // Reads and stores a usage limiter's record of uses under its limit id.
  virtual void loadLimit(GameplayStatLimitter& limit) = 0;
  virtual void saveLimit(const GameplayStatLimitter& limit) = 0;
};

class Gameplay {
public:
  virtual ~Gameplay() = default;

  // The run: whether one is going on (contacts and controls act only then), and its results
  // record (null without a game manager).
  virtual bool inGame() const = 0;
  virtual const JSONParamizer* gameplayResults() const = 0;
  // Whether the current run's results hold a failure ("gameplay_fail").
  virtual bool runFailed() const = 0;
  // Asks the game manager to start a new run at once when this one ends (a black hole).
  virtual void requestAutoContinue() = 0;
  // Asks the runner to shield the pet at the next run start.
  virtual void shieldOnNextGameplayStart() = 0;
  // Shows a HUD display by object name.
  virtual void showHudDisplay(std::string_view name) = 0;
  // Slows the game down to the speed for that many seconds of slowed game time; nothing while
  // already slowed down or without a time manager.
  virtual void slowDown(float /*timeSpeed*/, float /*seconds*/) {}

  // The loaded level: its game camera and goal line (null without a level), the data of its
  // catalog item (null without an active level).
  virtual engine::Camera* levelCamera() const = 0;
  virtual engine::Transform* goalLine() const = 0;
  virtual const JSONParamizerStatic* activeLevelData() const = 0;
  // The stars of every level summed; none without a level manager.
  virtual std::optional<int> totalStars() const = 0;
  // Passes every level (of the default group only when asked) and refreshes their states.
  virtual void passAllLevels(bool onlyDefaultGroup) = 0;
  // The first level of the default group, in order, with at most two stars gets one more (and
  // is passed first when it is not). False when every level has three or there is no level.
  virtual bool addStarToFirstUnfinishedLevel() = 0;
  // The game manager's soft (coins) or hard currency; null without one.
  virtual engine::Behaviour* primaryCurrency(bool hard) const = 0;

  // The play statistics; null when the scene has none.
  virtual PlayStatistics* playStatistics() = 0;
};

}  // namespace contracts
