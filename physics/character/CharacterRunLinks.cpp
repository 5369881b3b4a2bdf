#include "physics/character/CharacterRunLinks.h"

#include "contracts/Gameplay.h"
#include "contracts/Installed.h"
#include "engine/render/Camera.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {
contracts::Gameplay* gameplay() { return contracts::get<contracts::Gameplay>(); }
}  // namespace

bool CharacterRunLinks::inGame() {
  contracts::Gameplay* g = gameplay();
  return g && g->inGame();
}

void CharacterRunLinks::requestAutoContinue() {
  if (contracts::Gameplay* g = gameplay()) g->requestAutoContinue();
}

void CharacterRunLinks::slowDown(float timeSpeed, float seconds) {
  if (contracts::Gameplay* g = gameplay()) g->slowDown(timeSpeed, seconds);
}

void CharacterRunLinks::shieldOnNextGameplayStart() {
  if (contracts::Gameplay* g = gameplay()) g->shieldOnNextGameplayStart();
}

void CharacterRunLinks::showHudDisplay(std::string_view name) {
  if (contracts::Gameplay* g = gameplay()) g->showHudDisplay(name);
}

bool CharacterRunLinks::messageBoxOpen() { return MessageBox::hasInstance() && MessageBox::i()->isOpen(); }

Camera* CharacterRunLinks::gameCamera() {
  if (contracts::Gameplay* g = gameplay())
    if (Camera* c = g->levelCamera()) return c;
  return Camera::main();
}
