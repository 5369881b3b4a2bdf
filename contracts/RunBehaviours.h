#pragma once
// The behaviours a run is made of, as the layers below the gameplay define them: every
// participant of a run, and whatever throws coins into it. The game manager and the chests find
// them by these bases, registered so that scenes and look-ups can name them.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Class.h"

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
