#include "physics/character/CharacterRunLinks.h"

#include "engine/render/Camera.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/levels/LevelDetailsBase.h"
#include "gameplay/runner/CustomGameplayRunner.h"
#include "gameplay/startup/GameHud.h"
#include "ui/MessageBox.h"

using namespace engine;

bool CharacterRunLinks::inGame() {
  GameManagerBase* manager = GameManagerBase::i();
  return manager && manager->inGame;
}

void CharacterRunLinks::requestAutoContinue() {
  if (GameManagerBase* manager = GameManagerBase::i()) manager->autoContinue = true;
}

void CharacterRunLinks::shieldOnNextGameplayStart() {
  if (CustomGameplayRunner* runner = CustomGameplayRunner::i()) runner->activateShieldOnNextGameplayStart = true;
}

void CharacterRunLinks::showHudDisplay(std::string_view name) {
  if (GameHud* hud = GameHud::i()) hud->showDisplay(name);
}

bool CharacterRunLinks::messageBoxOpen() { return MessageBox::hasInstance() && MessageBox::i()->isOpen(); }

Camera* CharacterRunLinks::gameCamera() {
  if (LevelDetailsBase* level = LevelDetailsBase::i())
    if (Camera* c = level->gameCamera.get()) return c;
  return Camera::main();
}
