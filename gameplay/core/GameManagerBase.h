#pragma once
// The one game manager of the main scene. It starts a run when the run price can be paid,
// watches every frame for the moment when every participant is ready to exit, and then restarts
// (a black hole asked for it), offers a continue or exits; it also handles the cancel question.
// Participants are reached only through GameplayComponents.
//
// Run states: Idle (inGame clear) -> Running (inGame) -> Ending (inGame and exiting) -> Running
// again after a restart or a continue, or Idle through exitGameplay. The cancel question is a
// flag beside these. Order of a start: unused assets let go, run price test, take, step up,
// results cleared, start time noted, gameplay screen, continue count reset, banners blocked,
// flags, gameplayStarted, "Gameplay_Started", attribution mark. Standard end actions (exit and
// cancel): timed challenges, hourly feature, continue flag cleared, banners allowed, energy
// tutorial.
#include <memory>
#include <string>

#include "economy/Commodity.h"
#include "economy/Currency.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "framework/core/NotificationContent.h"
#include "framework/core/Singleton.h"
#include "gameplay/continue/ContinueDialog.h"
#include "gameplay/core/GameplayResults.h"
#include "progression/energy/Energy.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"
#include "ui/UIScreen.h"

// The plain singleton form: i() is the one manager, registered at creation; null once it was
// destroyed (the slot is cleared).
class GameManagerBase : public SingletonBehaviour<GameManagerBase> {
  TW_CLASS(GameManagerBase, engine::Behaviour)
public:

  engine::Ref<Energy> energy;                 // the run price's currency, kept for the scene
  engine::Ref<Currency> xp;                   // the experience currency, kept for the scene
  engine::Ref<Currency> primarySoftCurrency;  // the coins that pick-ups and claims pay
  engine::Ref<Currency> primaryHardCurrency;  // the hard currency
  engine::Ref<engine::Canvas> uiCanvas;       // kept for the scene
  engine::Ref<UIScreen> gameplayUIScreen;     // shown when a run starts
  bool autoDecCostOfGameplay = false;         // take the run price at a start
  bool hasToHaveCostOfGameplay = true;        // a run starts only when the price can be paid
  bool askToContinue = true;                  // offer a continue when a run ends
  bool autoContinue = false;                  // run state: restart at once when this run ends
  int maxContinueTimes = -1;                  // continues per run; -1 no limit
  std::string continueHudDisplay = "ContinuedInfo";               // HUD display after a continue
  std::string prepareContinueHudDisplay = "PrepareContinueInfo";  // HUD display while preparing
  bool pauseDuringAskToContinue = false;      // freeze game time while the offer is open
  float timeScaleBeforeContinuePause = 1;     // run state: time scale restored after the offer
  int delayAfterContinue = 0;                 // real seconds between CONTINUE and the run going on
  bool preventInGameNotifications = true;     // block banners during a run
  bool stopTimeOnPause = true;                // freeze game time while the cancel question is open
  bool skipGamePlay = false;                  // test switch: runs end 0.25 s after the start
  MessageBoxView cancelGameplayMessage;       // the cancel question
  engine::Event<> exitGameplayActions;        // run after every normal exit
  engine::Event<> cancelGameplayActions;      // run after every cancel
  // Run when a run ends in an immediate restart (a black hole caught the pet), before the new
  // run starts: the ended run gets neither an exit nor a cancel, so this is its end.
  engine::Event<> restartGameplayActions;
  // Banner of the price an immediate restart took ("${amount}" is the amount): the player did
  // not ask for that run. Empty text: no banner.
  NotificationContent restartPriceNotification;
  GameplayResults gameplayResults;            // the current run's results; one record for life
  bool inGame = false;                        // a run is in progress
  bool exiting = false;                       // the end was detected and not yet resolved
  bool started = false;                       // the at-start step ran
  bool inCancelGameplayDialog = false;        // the cancel question is open
  float timeScaleBeforePause = 0;             // time scale when the current run started

  bool isInGame() const { return inGame; }
  bool isStarted() const { return started; }
  bool isExiting() const { return exiting; }
  GameplayResults& _gameplayResults() { return gameplayResults; }

  void awake() override;
  void start() override;
  void update() override;
  void onApplicationPause(bool paused) override;

  // Whether the current rung of the run price can be paid (dialogs on); true when not tested.
  bool canStartGameplay();
  // Whether there is a level to play: false, with a log line and a message to the player, when
  // the scene has a level manager but no level loaded (its scene is missing or bad).
  bool hasLevelToPlay();
  // Starts a run; true when it was started and announced.
  virtual bool startGameplay();
  // For scene controls: startGameplay, result ignored.
  void startGameplayIfPossible() { startGameplay(); }
  // Ends the current run (restart, continue offer or exit).
  void endGameplay();
  // endGameplay by name after that many seconds of game time.
  void endGameplayAfter(float seconds);
  // The continue dialog's result listener.
  void continueDialogResult(ContinueDialog::Result result);
  // Applies a continue result.
  void HandleContinue(ContinueDialog::Result result);
  virtual void continueGameplay();
  virtual void exitGameplay();
  virtual void cancelGameplay();
  void standardGameplayEndActions();
  // Opens the continue dialog at once (scene control).
  virtual void continueGame();
  // Opens the cancel question, unless one is open or no run is being played (the run is
  // ending, or its continue offer is open).
  virtual void startCancelGameplay();
  // Whether the cancel question may open now.
  bool canAskToCancel() const;
  // The cancel question's result listener.
  void userAcceptedCancelGameplay(MessageBox::Result result);

private:
  void hookDialogs();
  // The restart's banner, when it took something of the run price's commodity.
  void tellRestartPrice(Commodity* commodity, float amountBefore);
  void stopPendingContinue();
  // Takes back an open cancel question when its run ends without it; time runs again.
  void closeCancelQuestion();

  engine::RoutineId _pendingContinue = 0;  // the real-time wait of a delayed continue
  bool _hasPendingContinue = false;
  uint64_t _runSerial = 0;                 // grows at every start and cancel
  engine::Ref<ContinueDialog> _hookedDialog;
  engine::Subscription _continueListener;  // on the hooked dialog's result
  std::shared_ptr<MessageBoxView> _cancelQuestion;  // the queued copy of the open cancel question
};
