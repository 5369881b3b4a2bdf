/*
 * Judges a run as it exits and moves the level states forward on success. gameplayExit takes the
 * verdict from isSuccess, records it in the game manager's results, and only then touches the
 * levels. The level steps need both a success and a LevelManager, while a missing game manager
 * costs only the record.
 */
#include "gameplay/success/GameplaySuccessDefiner.h"

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/core/GameplayComponents.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/pickups/PickupsGameplayComponent.h"
#include "physics/character/CharacterManager.h"

TW_REGISTER(GameplaySuccessDefiner) {
  r.field("characterSuccessMode", &GameplaySuccessDefiner::characterSuccessMode);
  r.field("hasToHaveMinPickups", &GameplaySuccessDefiner::hasToHaveMinPickups);
  r.field("pickups", &GameplaySuccessDefiner::pickups);
  r.field("completeLevelOnSuccess", &GameplaySuccessDefiner::completeLevelOnSuccess);
  r.field("giveAccessToNextLevelOnSuccess", &GameplaySuccessDefiner::giveAccessToNextLevelOnSuccess);
  r.field("levelSelectionPersistentKey", &GameplaySuccessDefiner::levelSelectionPersistentKey);
  r.field("allLevelsPassedMessage", &GameplaySuccessDefiner::allLevelsPassedMessage);
  r.field("testAllLevelsPassedMessage", &GameplaySuccessDefiner::testAllLevelsPassedMessage);
}

GameplaySuccessDefiner::GameplaySuccessDefiner() {
  // Set in the constructor, so the order is in place before this object can receive its first
  // gameplayExit.
  GameplayComponents::setExitOrder(staticType(), EXIT_ORDER);
}

bool GameplaySuccessDefiner::isSuccess() const {
  bool characters = true;
  if (characterSuccessMode != CharacterSuccessMode::NONE) {
    CharacterManager* manager = CharacterManager::i();
    // With no manager nobody can be shown to have succeeded, so the run fails unless the mode is
    // NONE.
    if (!manager) characters = false;
    else if (characterSuccessMode == CharacterSuccessMode::ONE_CHARACTER) characters = manager->didAnyCharactersSucceed();
    else characters = manager->didAllCharactersSucceed();
  }
  if (!characters) return false;
  // The minimum is inclusive: with 10 required, 9 fails and 10 succeeds. If no pickups component
  // is set, the minimum is not applied and the character result stands.
  if (hasToHaveMinPickups > 0)
    if (PickupsGameplayComponent* p = pickups.get()) return p->_totalPickedUpAmount() >= hasToHaveMinPickups;
  return true;
}

void GameplaySuccessDefiner::gameplayExit() {
  bool success = isSuccess();
  if (GameManagerBase* manager = GameManagerBase::i()) {
    // Just one of the two keys is written, with the value true; a failed run does not set the
    // success key to false.
    manager->gameplayResults.setBool(success ? GameplayResults::SUCCESS_KEY : GameplayResults::FAIL_KEY, true);
  } else {
    engine::Log::warning("GameplaySuccessDefiner: no GameManagerBase; the verdict is not recorded");
  }
  LevelManager* levels = LevelManager::i();
  if (!success || !levels) return;
  // Must be read before the level states change below, because the message depends on the step
  // from "not all passed" to "all passed". Replaying a level after that finds this already true
  // and stays quiet.
  bool allPassedBefore = levels->HasAllLevelsBeenPassed();
  Level* level = levels->ActiveLevel();
  // Only an OWNED level is passed here; a level in any other state keeps it.
  if (level && completeLevelOnSuccess && level->State() == LevelState::OWNED) level->PassLevel();
  if (level && giveAccessToNextLevelOnSuccess && level->Next) {
    level->Next->OwnLevel();
    if (!levelSelectionPersistentKey.empty())
      engine::Prefs::setInt(levelSelectionPersistentKey, levels->GetLevelIndex(level->Next));
  }
  if ((!allPassedBefore && levels->HasAllLevelsBeenPassed()) || testAllLevelsPassedMessage) allLevelsPassedMessage.open();
}
