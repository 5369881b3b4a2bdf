/*
 * When a run starts, fills the info template from the active level, writes it into the HUD text
 * and then shows the HUD display.
 */
#include "gameplay/levels/LevelInfoToHudGameplayComponent.h"

#include "engine/reflect/Registry.h"
#include "gameplay/levels/LevelInfoDisplay.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/startup/GameHud.h"

TW_REGISTER(LevelInfoToHudGameplayComponent) {
  r.field("hudDisplayName", &LevelInfoToHudGameplayComponent::hudDisplayName);
  r.field("hudTextName", &LevelInfoToHudGameplayComponent::hudTextName);
  r.field("infoTemplate", &LevelInfoToHudGameplayComponent::infoTemplate);
}

void LevelInfoToHudGameplayComponent::gameplayStarted() {
  LevelManager* levels = LevelManager::i();
  const Level* level = levels ? levels->ActiveLevel() : nullptr;
  GameHud* hud = GameHud::i();
  if (!level || !hud) return;
  // The text is written before the display is shown, so the display does not open with the text of
  // an earlier run.
  hud->setText(hudTextName, LevelInfoDisplay::fillInfo(infoTemplate, level));
  hud->showDisplay(hudDisplayName);
}
