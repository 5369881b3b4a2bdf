/*
 * Forwards static calls to the run, level and message box, looking each one up anew and keeping no
 * pointer, so they may come and go between calls. Without a run, requests are dropped, not queued.
 */
#include "physics/character/CharacterRunLinks.h"

#include "contracts/Installed.h"
#include "contracts/Levels.h"
#include "contracts/Run.h"
#include "engine/render/Camera.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {
contracts::Run* run() { return contracts::get<contracts::Run>(); }
}  // namespace

bool CharacterRunLinks::inGame() {
  contracts::Run* r = run();
  return r && r->inGame();
}

void CharacterRunLinks::requestAutoContinue() {
  if (contracts::Run* r = run()) r->requestAutoContinue();
}

void CharacterRunLinks::slowDown(float timeSpeed, float seconds) {
  if (contracts::Run* r = run()) r->slowDown(timeSpeed, seconds);
}

void CharacterRunLinks::shieldOnNextGameplayStart() {
  if (contracts::Run* r = run()) r->shieldOnNextGameplayStart();
}

void CharacterRunLinks::showHudDisplay(std::string_view name) {
  if (contracts::Run* r = run()) r->showHudDisplay(name);
}

// The instance check comes first, so a missing message box counts as closed.
bool CharacterRunLinks::messageBoxOpen() { return MessageBox::hasInstance() && MessageBox::i()->isOpen(); }

Camera* CharacterRunLinks::gameCamera() {
  // A level that has no camera also falls through to the main camera.
  if (contracts::Levels* level = contracts::get<contracts::Levels>())
    if (Camera* c = level->levelCamera()) return c;
  return Camera::main();
}
