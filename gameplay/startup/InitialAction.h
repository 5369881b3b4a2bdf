#pragma once
// Decides, after a scene has loaded, whether a run starts by itself: when a start was asked
// for (or on the first session, when so set) and the run price can be paid, a run starts two
// frames later; otherwise the scene's actions run.
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "framework/core/Singleton.h"

class InitialAction : public SingletonBehaviour<InitialAction> {
  TW_CLASS(InitialAction, engine::Behaviour)
public:
  // Run performActions at start.
  bool callOnStart = false;
  // Start a run on the first session (before the app ever went to the background).
  bool startGameplayImmediatelyOnFirstSession = false;
  // A run start was requested for the next call.
  bool startGameplayOnNextCall = false;
  // What runs when no run starts.
  engine::Event<> actions;

  void start() override;
  void performActions();
  void setStartGameplayOnNextCall() { startGameplayOnNextCall = true; }
  engine::Routine startGameplayDelayed();

  // Whether this launch is the first session: the play statistics counted no session yet.
  static bool isFirstSession();
};
