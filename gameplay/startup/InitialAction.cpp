/*
 * Chooses between starting a run and invoking the scene's actions. performActions makes the
 * choice, and the coroutine it starts can still fall back to the actions if the game manager
 * refuses the start.
 */
#include "gameplay/startup/InitialAction.h"

#include "engine/reflect/Registry.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/stats/GameplayStats.h"

using namespace engine;

TW_REGISTER(InitialAction) {
  r.field("callOnStart", &InitialAction::callOnStart);
  r.field("startGameplayImmediatelyOnFirstSession", &InitialAction::startGameplayImmediatelyOnFirstSession);
  r.field("startGameplayOnNextCall", &InitialAction::startGameplayOnNextCall);
  r.field("actions", &InitialAction::actions);
  r.method("performActions", &InitialAction::performActions);
  r.method("setStartGameplayOnNextCall", &InitialAction::setStartGameplayOnNextCall);
}

bool InitialAction::isFirstSession() {
  // Without statistics nothing was counted yet either.
  GameplayStats* stats = GameplayStats::i();
  return !stats || stats->_totalSessions() == 0;
}

void InitialAction::start() {
  if (callOnStart) performActions();
}

void InitialAction::performActions() {
  if (startGameplayImmediatelyOnFirstSession && isFirstSession()) startGameplayOnNextCall = true;
  if (startGameplayOnNextCall) {
    GameManagerBase* game = GameManagerBase::i();
    // When a run cannot start now, the request stays set, so a later performActions tries again.
    if (game && game->canStartGameplay()) {
      startCoroutine(startGameplayDelayed());
      return;
    }
  }
  actions.invoke();
}

Routine InitialAction::startGameplayDelayed() {
  co_await WaitFrames{2};
  // The manager is looked up again because it may have gone, or its answer changed, during the two
  // frames.
  GameManagerBase* game = GameManagerBase::i();
  if (!game || !game->startGameplay()) actions.invoke();
  // Cleared whether or not the run started, so one request makes one attempt.
  startGameplayOnNextCall = false;
}
