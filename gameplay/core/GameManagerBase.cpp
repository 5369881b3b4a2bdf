/*
 * Drives a run from its price to its exit by moving two flags, inGame and exiting, and telling the
 * registered gameplay components about each change. update() polls the components and calls
 * endGameplay(), which restarts, opens the continue offer or exits. The offer's answer comes back
 * later through continueDialogResult() and HandleContinue(), so between the two calls the run
 * stays with both flags set. The cancel question runs beside this and may end the run through
 * cancelGameplay() instead. Since delayed work can outlive its run, _runSerial and the inGame
 * checks decide whether a late result still counts.
 */
#include "gameplay/core/GameManagerBase.h"

#include "economy/store/UpsellDialog.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/Resources.h"
#include "engine/reflect/Registry.h"
#include "framework/core/UniqueID.h"
#include "gameplay/core/GameplayComponents.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/replay/ReplayRecorder.h"
#include "gameplay/startup/GameHud.h"
#include "gameplay/stats/GameplayStats.h"
#include "gameplay/time/TimeManager.h"
#include "progression/energy/GameplayPrices.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/challenges/TimedChallenges.h"
#include "progression/hourly/HourlyCoinsManagerSpecialFeature.h"
#include "progression/ads/VideoAdManager.h"
#include "services/Analytics.h"
#include "services/Attribution.h"
#include "ui/InGameNotificator.h"
#include "ui/SettingsManager.h"
#include "ui/ToggleButton.h"

// The delayed ends below pass the name "endGameplay" to invoke() as a string, the same name
// registered here, so renaming the method means changing both places.
TW_REGISTER(GameManagerBase) {
  r.field("energy", &GameManagerBase::energy);
  r.field("xp", &GameManagerBase::xp);
  r.field("primarySoftCurrency", &GameManagerBase::primarySoftCurrency);
  r.field("primaryHardCurrency", &GameManagerBase::primaryHardCurrency);
  r.field("uiCanvas", &GameManagerBase::uiCanvas);
  r.field("gameplayUIScreen", &GameManagerBase::gameplayUIScreen);
  r.field("autoDecCostOfGameplay", &GameManagerBase::autoDecCostOfGameplay);
  r.field("hasToHaveCostOfGameplay", &GameManagerBase::hasToHaveCostOfGameplay);
  r.field("askToContinue", &GameManagerBase::askToContinue);
  r.field("autoContinue", &GameManagerBase::autoContinue);
  r.field("maxContinueTimes", &GameManagerBase::maxContinueTimes);
  r.field("continueHudDisplay", &GameManagerBase::continueHudDisplay);
  r.field("prepareContinueHudDisplay", &GameManagerBase::prepareContinueHudDisplay);
  r.field("pauseDuringAskToContinue", &GameManagerBase::pauseDuringAskToContinue);
  r.field("timeScaleBeforeContinuePause", &GameManagerBase::timeScaleBeforeContinuePause);
  r.field("delayAfterContinue", &GameManagerBase::delayAfterContinue);
  r.field("preventInGameNotifications", &GameManagerBase::preventInGameNotifications);
  r.field("stopTimeOnPause", &GameManagerBase::stopTimeOnPause);
  r.field("skipGamePlay", &GameManagerBase::skipGamePlay);
  r.field("cancelGameplayMessage", &GameManagerBase::cancelGameplayMessage);
  r.field("exitGameplayActions", &GameManagerBase::exitGameplayActions);
  r.field("cancelGameplayActions", &GameManagerBase::cancelGameplayActions);
  r.field("restartGameplayActions", &GameManagerBase::restartGameplayActions);
  r.field("restartPriceNotification", &GameManagerBase::restartPriceNotification);
  r.field("inGame", &GameManagerBase::inGame).notScene();
  r.field("exiting", &GameManagerBase::exiting).notScene();
  r.field("started", &GameManagerBase::started).notScene();
  r.field("inCancelGameplayDialog", &GameManagerBase::inCancelGameplayDialog).notScene();
  r.field("timeScaleBeforePause", &GameManagerBase::timeScaleBeforePause).notScene();
  r.method("startGameplay", &GameManagerBase::startGameplay);
  r.method("startGameplayIfPossible", &GameManagerBase::startGameplayIfPossible);
  r.method("endGameplay", &GameManagerBase::endGameplay);
  r.method("endGameplayAfter", &GameManagerBase::endGameplayAfter);
  r.method("continueDialogResult", &GameManagerBase::continueDialogResult);
  r.method("HandleContinue", &GameManagerBase::HandleContinue);
  r.method("continueGameplay", &GameManagerBase::continueGameplay);
  r.method("exitGameplay", &GameManagerBase::exitGameplay);
  r.method("cancelGameplay", &GameManagerBase::cancelGameplay);
  r.method("standardGameplayEndActions", &GameManagerBase::standardGameplayEndActions);
  r.method("continueGame", &GameManagerBase::continueGame);
  r.method("startCancelGameplay", &GameManagerBase::startCancelGameplay);
  r.method("userAcceptedCancelGameplay", &GameManagerBase::userAcceptedCancelGameplay);
}

namespace {
// The HUD displays of a continue; the HUD is optional.
void showHudDisplay(const std::string& name) {
  if (GameHud* hud = GameHud::i()) hud->showDisplay(name);
}
void hideHudDisplay(const std::string& name) {
  if (GameHud* hud = GameHud::i()) hud->hideDisplay(name);
}
void hideAllHudDisplays() {
  if (GameHud* hud = GameHud::i()) hud->hideAllDisplays();
}
}  // namespace

void GameManagerBase::awake() {}

void GameManagerBase::start() {
  if (SettingsManager* settings = SettingsManager::i()) settings->computeSettings();
  hookDialogs();
  started = true;
}

// The scene normally wires the two dialogs' results to this manager; when it left them
// unwired, the manager listens itself so a run can never hang on an unanswered dialog.
void GameManagerBase::hookDialogs() {
  // Leaves early when there is no dialog, when this dialog is already hooked, or when the scene
  // wired listeners of its own. A second listener would handle one result twice, continuing or
  // exiting the run two times.
  ContinueDialog* dialog = ContinueDialog::i();
  if (!dialog || _hookedDialog.get() == dialog || !dialog->readyCallback.persistent.empty()) return;
  // The listener holds a Ref and tests it on each result, so a dialog that outlives the manager
  // finds null and does nothing.
  engine::Ref<GameManagerBase> self(this);
  _continueListener = dialog->readyCallback.addListener([self](ContinueDialog::Result r) {
    if (GameManagerBase* m = self.get()) m->continueDialogResult(r);
  });
  _hookedDialog = engine::Ref<ContinueDialog>(dialog);
}

// The exiting test makes one ending call endGameplay() once: the flag is set there and stays set
// while the offer is open, although the components may go on reporting that they are ready.
void GameManagerBase::update() {
  if (!inGame || exiting || !GameplayComponents::hasInstance()) return;
  if (GameplayComponents::i()->areAllComponentsReadyToExit()) endGameplay();
}

// Tests the price without taking anything. Missing GameplayPrices refuses the run, while a ladder
// without rungs lets it start free.
bool GameManagerBase::canStartGameplay() {
  if (!hasToHaveCostOfGameplay) return true;
  GameplayPrices* prices = GameplayPrices::i();
  if (!prices) {
    engine::Log::error("GameManagerBase: no GameplayPrices in the scene; a run cannot be priced");
    return false;
  }
  const CommodityValue* rung = prices->getCurrentPrice();
  if (!rung) return true;  // a ladder without rungs costs nothing
  // The rung is const and belongs to the price ladder, so the payment calls work on a local copy.
  CommodityValue price(*rung);
  return price.canBeDecFromTarget(true);
}

bool GameManagerBase::hasLevelToPlay() {
  LevelManager* levels = LevelManager::i();
  if (!levels || levels->LevelLoaded()) return true;
  // The level is looked up for the log line alone: the active one first, then the selected one,
  // and a general text when neither gives an id.
  const Level* level = levels->ActiveLevel() ? levels->ActiveLevel() : levels->SelectedLevel();
  const std::string id = level ? level->Id() : std::string();
  engine::Log::error(engine::cat("GameManagerBase: no run started: ",
                         id.empty() ? std::string("no level is loaded") : engine::cat("level ", id, " is not loaded"),
                         levels->State() == LevelManager::LoadState::LevelLoading ? " yet" : " (its scene did not load)",
                         "; nothing was paid"));
  // While the level is still loading the player gets no message, because a later attempt may
  // succeed; the start is refused either way.
  if (MessageBox::i() && levels->State() != LevelManager::LoadState::LevelLoading) {
    MessageBoxView message;
    message.boxType = MessageBox::Type::OK;
    message.mood = MessageBox::Mood::NEGATIVE;
    message.setTitle("Level unavailable");
    message.setContent("This level could not be loaded, so no run was started and nothing was paid.");
    message.open();
  }
  return false;
}

// The checks that can refuse a run come before the price is taken, and the run's state is changed
// only after payment. A false result therefore usually means nothing was started, except in the
// skip mode below, which returns false with inGame set.
bool GameManagerBase::startGameplay() {
  // What the menus and the last run loaded and no longer show is let go before anything of
  // this run is set up.
  engine::Resources::unloadUnusedAssets();
  // A slow motion still running (a black hole's, as the run restarts) is not the game's pace:
  // the cancel question would give it back for good.
  TimeManager* time = TimeManager::hasInstance() ? TimeManager::i() : nullptr;
  // Example: with a normal scale of 1 and a slow motion at 0.2 under way, 1 is stored, and closing
  // the cancel question later brings back 1 instead of 0.2.
  timeScaleBeforePause = time && (time->slowdown || time->gradual) ? time->originalTimeScale : engine::Time::timeScale();
  // Before the price: a run without a level would take the energy and play nothing.
  if (!hasLevelToPlay()) return false;
  if (!canStartGameplay()) return false;
  GameplayPrices* prices = GameplayPrices::i();
  if (autoDecCostOfGameplay && prices) {
    if (const CommodityValue* rung = prices->getCurrentPrice()) {
      CommodityValue price(*rung);
      // The take can still fail after the test above passed, so its own answer decides as well. No
      // run state has been touched at this point.
      if (!price.decFromTarget(true)) return false;
    }
  }
  // The step comes after the payment, so this run pays the current rung and the next start sees
  // the following one. It is taken even when autoDecCostOfGameplay is off.
  if (prices) prices->costOfStartingGamePlay.stepUp();
  gameplayResults.startNewGameplay();
  // Each run's results carry an id of their own, so that a view or a check that meets the same
  // results twice handles them once.
  gameplayResults.setString("uniqueId", UniqueID::consumeNext());
  if (GameplayStats* stats = GameplayStats::i()) stats->lastGameplayStarted = engine::Time::realtimeSinceStartup();
  if (UIScreen* screen = gameplayUIScreen.get()) screen->show();
  // endGameplay() compares this count with maxContinueTimes and the dialog picks its price by it,
  // so both the limit and the price ladder begin anew with the run.
  if (ContinueDialog* dialog = ContinueDialog::i()) dialog->reset();
  // A video result that comes during the run waits for its end, not to pay mid-run.
  if (VideoAdManager* video = VideoAdManager::i()) video->preventSendingViewResult();
  if (preventInGameNotifications)
    if (InGameNotificator* banners = InGameNotificator::i()) banners->setOkToshow(false);
  // A delayed continue of the previous run is stopped, and the new serial makes one that still
  // wakes up drop itself.
  stopPendingContinue();
  ++_runSerial;
  // The flags are set before the components hear of the start, so a component that asks the
  // manager from its handler already sees a running game.
  inGame = true;
  exiting = false;
  autoContinue = false;
  // The components, analytics and attribution are not told of such a run. Callers can recognise it
  // by a false result together with inGame set and exiting clear.
  if (skipGamePlay) {
    invoke("endGameplay", 0.25f);
    return false;
  }
  if (GameplayComponents* registry = GameplayComponents::i()) registry->sendGameplayStarted();
  if (Analytics* analytics = Analytics::i()) analytics->customEvent("Gameplay_Started");
  if (Attribution* attribution = Attribution::i()) attribution->markGameplay();
  return true;
}

void GameManagerBase::endGameplay() {
  if (!inGame) {
    // A delayed end that arrives after the run was left (cancelled meanwhile).
    engine::Log::info("GameManagerBase: endGameplay ignored, no run in progress");
    return;
  }
  // Set before the components are notified, so update() cannot begin a second ending while this
  // one is being worked out.
  exiting = true;
  GameplayComponents* registry = GameplayComponents::i();
  if (registry) registry->sendGameplayEnded();
  if (GameplayStats* stats = GameplayStats::i()) stats->gameplayEnded();
  if (AchievementManager::hasInstance()) AchievementManager::i()->checkForCompletion();
  if (!ToggleButton::isToggled("SETTING_CONTINUE", true)) askToContinue = false;

  if (autoContinue) {
    // The request is used up before the restart is tried, so a failed restart cannot repeat
    // itself.
    autoContinue = false;
    restartGameplayActions.invoke();
    GameplayPrices* prices = GameplayPrices::i();
    const CommodityValue* rung = prices ? prices->getCurrentPrice() : nullptr;
    // The commodity and its amount are read before startGameplay(), which takes the price and
    // moves the ladder to another rung. A rung whose commodity is not a Commodity gives null, and
    // no price is reported.
    Commodity* paidWith = rung ? dynamic_cast<Commodity*>(rung->_commodity()) : nullptr;
    const float before = paidWith ? paidWith->amount : 0.0f;
    if (startGameplay()) {
      tellRestartPrice(paidWith, before);
      return;
    }
    // The skip test mode starts a run but answers false.
    if (inGame && !exiting) return;
    // The restart could not be paid: leave the ended run instead of keeping it in its ending.
    engine::Log::info("GameManagerBase: the immediate restart could not start; leaving the run");
    // Cleared before exitGameplay(), as on the other exit paths, so that the handlers called from
    // there find no run in progress.
    inGame = false;
    exitGameplay();
    return;
  }

  ContinueDialog* dialog = ContinueDialog::i();
  // All registered components must agree to go on, and the limit must have room. With
  // maxContinueTimes 2 the offer comes at counts 0 and 1 and not at 2; with 0 it never comes; with
  // -1 the count is not looked at, which is why a missing dialog is tested separately below.
  bool offer = (!registry || registry->canAllComponentsContinue()) && askToContinue &&
               (maxContinueTimes == -1 || (dialog && dialog->_continueTimes() < maxContinueTimes));
  if (offer && !dialog) {
    engine::Log::error("GameManagerBase: no ContinueDialog in the scene; the run exits instead");
    offer = false;
  }
  if (offer) {
    if (pauseDuringAskToContinue) {
      // The scale has to be saved before it is set to 0; HandleContinue() puts it back whatever
      // the answer is.
      timeScaleBeforeContinuePause = engine::Time::timeScale();
      engine::Time::setTimeScale(0);
    }
    // Tried again here because the dialog may not have existed when start() ran.
    hookDialogs();
    dialog->open();
    // The run now waits with inGame and exiting both set until the dialog reports a result.
    return;
  }
  inGame = false;
  exitGameplay();
}

void GameManagerBase::tellRestartPrice(Commodity* commodity, float amountBefore) {
  if (!commodity) return;
  // The price is measured from the balance instead of read from the rung: 5 before and 4 after
  // means 1 was taken. An unchanged balance gives 0 and ends the method on the next line.
  const float taken = amountBefore - commodity->amount;
  if (!(taken > 0)) return;  // infinite lives, or a price of nothing
  const std::string amount = commodity->getAmountString(taken, false);
  engine::Log::info(engine::cat("GameManagerBase: the immediate restart took ", amount, " ", commodity->_id()));
  if (!restartPriceNotification._hasContent()) return;
  InGameNotificator* banners = InGameNotificator::i();
  if (!banners) return;
  // Banners wait while a run is on, and the new run is on: this one goes first, now.
  banners->queue.push_front(std::make_shared<NotificationContent>(
      restartPriceNotification.duplicateAndfillTemplates("amount", amount)));
  // A banner already on screen is not interrupted; the new one stands at the front of the queue
  // and comes after it.
  if (!banners->currentNotification) banners->showNextFromQueue();
}

void GameManagerBase::endGameplayAfter(float seconds) { invoke("endGameplay", seconds); }

// END and EXIT are applied at once, as is CONTINUE without a positive delay. A delayed CONTINUE
// first lets the components and the HUD prepare, then waits in a coroutine.
void GameManagerBase::continueDialogResult(ContinueDialog::Result result) {
  if (result != ContinueDialog::Result::CONTINUE || delayAfterContinue <= 0) {
    HandleContinue(result);
    return;
  }
  if (GameplayComponents* registry = GameplayComponents::i()) registry->sendGameplayPrepareToContinue();
  hideAllHudDisplays();
  showHudDisplay(prepareContinueHudDisplay);
  stopPendingContinue();
  uint64_t serial = _runSerial;
  float wait = float(delayAfterContinue);
  // The lambda captures nothing and takes its values as parameters, because a coroutine keeps
  // copies of its parameters but not of the lambda's captures, which would be gone once this
  // method returns.
  auto routine = [](GameManagerBase* self, uint64_t serial, float wait) -> engine::Routine {
    // Real time is needed here: with pauseDuringAskToContinue the game time scale is still 0
    // during the wait, and a wait on game time would not finish.
    co_await engine::WaitRealtime{wait};
    // Cleared as soon as the wait is over, so stopPendingContinue() does not try to stop a routine
    // that is already past it.
    self->_hasPendingContinue = false;
    // The run this continue belonged to may have been cancelled or restarted meanwhile.
    if (serial != self->_runSerial || !self->inGame || !self->exiting) {
      engine::Log::info("GameManagerBase: dropped a delayed continue of a run that was left");
      co_return;
    }
    self->HandleContinue(ContinueDialog::Result::CONTINUE);
  };
  _hasPendingContinue = true;
  _pendingContinue = startCoroutine(routine(this, serial, wait));
}

void GameManagerBase::stopPendingContinue() {
  // The flag, not the id, tells whether a wait exists, since the id keeps its old value after the
  // routine ends.
  if (!_hasPendingContinue) return;
  stopCoroutine(_pendingContinue);
  _hasPendingContinue = false;
}

void GameManagerBase::HandleContinue(ContinueDialog::Result result) {
  // Restored before the inGame test, so an answer for a run already left still unfreezes the game.
  if (pauseDuringAskToContinue) engine::Time::setTimeScale(timeScaleBeforeContinuePause);
  if (!inGame) {
    // The offer outlived its run (cancelled from a scene control while it was open).
    engine::Log::info("GameManagerBase: continue result ignored, no run in progress");
    return;
  }
  if (result == ContinueDialog::Result::END || result == ContinueDialog::Result::EXIT) {
    inGame = false;
    exitGameplay();
  } else if (skipGamePlay) {
    // In the skip mode the continued run is not resumed: exiting stays set and the run ends again
    // shortly, which leads back through the offer's conditions.
    invoke("endGameplay", 0.25f);
  } else {
    continueGameplay();
  }
}

void GameManagerBase::continueGameplay() {
  // From here update() polls again. Components must stop reporting ready when they are told of the
  // continue at the end of this method, or the next frame ends the run once more.
  exiting = false;
  autoContinue = false;
  if (ReplayRecorder::hasInstance()) ReplayRecorder::i()->continueRecording();
  hideHudDisplay(prepareContinueHudDisplay);
  showHudDisplay(continueHudDisplay);
  if (GameplayComponents* registry = GameplayComponents::i()) registry->sendGameplayContinued();
}

// Callers clear inGame first. The components hear of the exit before the shared end actions run,
// and exiting is cleared last, after the scene's exit actions have been invoked.
void GameManagerBase::exitGameplay() {
  // A question still open belongs to the run that ends here.
  closeCancelQuestion();
  if (GameplayComponents* registry = GameplayComponents::i()) registry->sendGameplayExit();
  standardGameplayEndActions();
  if (UpsellDialog* upsell = UpsellDialog::i()) upsell->show();
  exitGameplayActions.invoke();
  exiting = false;
}

// The counterpart of exitGameplay() for an abandoned run: the components get a cancel instead of
// an exit, and the upsell dialog is not shown. It leaves inGame alone;
// userAcceptedCancelGameplay() clears it before calling.
void GameManagerBase::cancelGameplay() {
  // A continue still waiting for its real-time delay belongs to the abandoned run.
  stopPendingContinue();
  ++_runSerial;
  closeCancelQuestion();
  if (GameplayComponents* registry = GameplayComponents::i()) registry->sendGameplayCancelled();
  standardGameplayEndActions();
  cancelGameplayActions.invoke();
}

void GameManagerBase::standardGameplayEndActions() {
  if (TimedChallenges::hasInstance()) TimedChallenges::i()->checkAllCompletions(&gameplayResults, true);
  if (HourlyCoinsManagerSpecialFeature::hasInstance())
    HourlyCoinsManagerSpecialFeature::i()->endSpecialFeatureIfNeeded();
  if (ContinueDialog* dialog = ContinueDialog::i()) dialog->resetWasContinued();
  else engine::Log::warning("GameManagerBase: no ContinueDialog in the scene");
  if (ReplayRecorder::hasInstance()) ReplayRecorder::i()->stopRecording();
  // Undoes the hold that startGameplay() put on video results. The banners below are paired with
  // the start in the same way, so an ending that skipped this method would leave both blocked.
  if (VideoAdManager* video = VideoAdManager::i()) video->allowSendingViewResult(true);
  if (preventInGameNotifications)
    if (InGameNotificator* banners = InGameNotificator::i()) banners->setOkToshow(true);
  if (GameplayPrices* prices = GameplayPrices::i()) prices->showTutorialIfNeeded();
}

// Opens the offer without the conditions endGameplay() checks, such as the limit or the
// components' consent. The answer takes the usual way through continueDialogResult().
void GameManagerBase::continueGame() {
  if (ContinueDialog* dialog = ContinueDialog::i()) {
    hookDialogs();
    dialog->open();
    if (ReplayRecorder::hasInstance()) ReplayRecorder::i()->continueRecording();
  } else {
    engine::Log::error("GameManagerBase: no ContinueDialog in the scene");
  }
}

bool GameManagerBase::canAskToCancel() const {
  // One question at a time, about a run that is being played: while the run is ending (the
  // continue offer is open or waits, or the exit is under way) there is nothing to leave.
  if (inCancelGameplayDialog || !inGame) return false;
  // A run waiting out its continue delay is the one ending that may still be cancelled, because
  // the offer has been answered and play is about to resume.
  if (exiting && !_hasPendingContinue) return false;
  // Needed beside the exiting test because continueGame() can open the dialog while exiting is
  // clear.
  if (ContinueDialog* dialog = ContinueDialog::i(); dialog && dialog->_isOpen()) return false;
  return true;
}

void GameManagerBase::startCancelGameplay() {
  if (!canAskToCancel()) {
    engine::Log::info("GameManagerBase: no cancel question now (one is open, or no run is being played)");
    return;
  }
  inCancelGameplayDialog = true;
  // The scale to return to is timeScaleBeforePause, stored when the run started, so nothing is
  // saved here.
  if (stopTimeOnPause) engine::Time::setTimeScale(0);
  // An unwired question still reaches this manager.
  auto& callback = cancelGameplayMessage.readyCallback;
  if (!callback || (callback->listenerCount() == 0 && callback->persistent.empty())) {
    engine::Ref<GameManagerBase> self(this);
    cancelGameplayMessage.setCallback([self](MessageBox::Result r) {
      if (GameManagerBase* m = self.get()) m->userAcceptedCancelGameplay(r);
    });
  }
  // The opened question is kept so that closeCancelQuestion() can withdraw exactly this one if the
  // run ends before it is answered.
  _cancelQuestion = cancelGameplayMessage.open();
  if (ReplayRecorder::hasInstance()) ReplayRecorder::i()->pauseRecording();
}

void GameManagerBase::userAcceptedCancelGameplay(MessageBox::Result result) {
  // An answer to a question that was taken back (its run ended meanwhile) changes nothing.
  if (!inCancelGameplayDialog) {
    engine::Log::info("GameManagerBase: a cancel answer without an open question is ignored");
    return;
  }
  // Dropped before cancelGameplay() is reached, because closeCancelQuestion() inside it would
  // otherwise withdraw the box that has just been answered.
  _cancelQuestion.reset();
  if (stopTimeOnPause) engine::Time::setTimeScale(timeScaleBeforePause);
  // CANCEL and CUSTOM2 are the answers that leave the run; any other answer just closes the
  // question and lets time go on.
  if ((result == MessageBox::Result::CANCEL || result == MessageBox::Result::CUSTOM2) && inGame) {
    inGame = false;
    cancelGameplay();
    if (Analytics* analytics = Analytics::i()) analytics->customEvent("Gameplay_Cancelled");
  }
  inCancelGameplayDialog = false;
}

void GameManagerBase::closeCancelQuestion() {
  // Without this test, an exit with no question open would overwrite the current time scale with
  // the one from the run's start.
  if (!inCancelGameplayDialog) return;
  // Cleared before the box is withdrawn, so an answer arriving because of the withdrawal is
  // ignored by userAcceptedCancelGameplay().
  inCancelGameplayDialog = false;
  if (_cancelQuestion)
    if (MessageBox* box = MessageBox::i()) box->withdraw(_cancelQuestion);
  _cancelQuestion.reset();
  if (stopTimeOnPause) engine::Time::setTimeScale(timeScaleBeforePause);
}

// Going to the background during play opens the cancel question, which is then waiting when the
// player returns. The return itself, with paused false, changes nothing.
void GameManagerBase::onApplicationPause(bool paused) {
  if (!paused || !canAskToCancel()) return;
  startCancelGameplay();
}
