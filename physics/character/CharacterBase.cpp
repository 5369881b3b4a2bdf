/*
 * Keeps a character's outcome and tells others about it. setAsFailed and setAsSuccess leave
 * PLAYING once, start the delay that ends in setReadyToExit, and report to the CharactersContainer
 * if there is one. Events take a separate path through the CharacterManager.
 */
#include "physics/character/CharacterBase.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "physics/character/CharacterManager.h"
#include "physics/character/CharactersContainer.h"

using namespace engine;

TW_REGISTER(CharacterBase) {
  r.field("succesExitTime", &CharacterBase::succesExitTime);
  r.field("failedExitTime", &CharacterBase::failedExitTime);
  r.field("readyToExit", &CharacterBase::readyToExit);
  r.field("currentState", &CharacterBase::currentState);
  r.method("setAsFailed", &CharacterBase::setAsFailed);
  r.method("setAsSuccess", &CharacterBase::setAsSuccess);
  r.method("setReadyToExit", &CharacterBase::setReadyToExit);
  r.method("blockControls", &CharacterBase::blockControls);
  r.method("releaseControls", &CharacterBase::releaseControls);
}

void CharacterBase::setAsFailed() {
  // The first outcome wins: a character that has succeeded cannot fail afterwards, and a repeated
  // call neither restarts the delay nor reports again.
  if (currentState != State::PLAYING) return;
  currentState = State::FAILED;
  setReadyToExitAfter(failedExitTime);
  // Reported last, so the container finds the new state already set.
  if (CharactersContainer* c = CharactersContainer::i()) c->reportCharacterStateChange(this);
}

void CharacterBase::setAsSuccess() {
  if (currentState != State::PLAYING) return;
  currentState = State::SUCCESS;
  setReadyToExitAfter(succesExitTime);
  if (CharactersContainer* c = CharactersContainer::i()) c->reportCharacterStateChange(this);
}

Vector3 CharacterBase::getCenter() { return transform()->position(); }

void CharacterBase::setReadyToExitAfter(float time) { invoke("setReadyToExit", time); }

void CharacterBase::setReadyToExit() {
  // A direct call may come before the delay has run out; the pending call is then no longer
  // needed.
  cancelInvoke("setReadyToExit");
  readyToExit = true;
}

void CharacterBase::sendEvent(std::string_view name) { sendEvent(name, Arg(this)); }

void CharacterBase::sendEvent(std::string_view name, const Arg& parameter) {
  // Without a manager the event is dropped silently.
  if (CharacterManager* m = CharacterManager::i()) m->distributeEvent(name, parameter);
}
