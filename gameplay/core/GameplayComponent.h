#pragma once
// A participant of a run. The game manager talks to every participant only through these
// steps, broadcast by GameplayComponents to every enabled component in collection order.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Class.h"
#include "framework/core/Singleton.h"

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

// The gameplay-component singleton form: registers at construction, clears the slot when the
// registered object is destroyed (the rule of framework/core/Singleton.h). A class names
// GameplayComponent as its base in TW_CLASS.
template <class T>
class SingletonGameplayComponent : public GameplayComponent, public SingletonForm<T> {
public:
  SingletonGameplayComponent() { this->registerSingleton(this); }
  ~SingletonGameplayComponent() override { this->clearSingleton(this); }

protected:
  void onDestroy() override { this->clearSingleton(this); }
};
