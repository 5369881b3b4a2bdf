#pragma once
// Decides at the exit of every run whether it succeeded, writes the verdict into the run's
// results ("gameplay_success" or "gameplay_fail", never both) and, on success, advances the
// level states: the active level becomes passed and the next one can be given to the player.
// It sorts ahead of the other participants (GameplayComponents::setExitOrder) so that those
// reading the verdict in their own exit step find it written.
#include <string>

#include "engine/core/Ref.h"
#include "framework/core/SingletonGameplayComponent.h"
#include "ui/MessageBoxView.h"

class PickupsGameplayComponent;

class GameplaySuccessDefiner : public SingletonGameplayComponent<GameplaySuccessDefiner> {
  TW_CLASS(GameplaySuccessDefiner, GameplayComponent)
public:
  enum class CharacterSuccessMode { ONE_CHARACTER = 0, ALL_CHARACTERS = 1, NONE = 2 };
  // Its place in the broadcast order: before every ordinary participant.
  static constexpr int EXIT_ORDER = -100;

  CharacterSuccessMode characterSuccessMode = CharacterSuccessMode::ONE_CHARACTER;  // which characters must succeed
  int hasToHaveMinPickups = 0;          // minimum pick-ups for success; 0 or less: none
  engine::Ref<PickupsGameplayComponent> pickups;  // whose total counts for that minimum
  bool completeLevelOnSuccess = true;   // pass the active level on success
  bool giveAccessToNextLevelOnSuccess = false;  // own the next level on success
  std::string levelSelectionPersistentKey = "LocationMapScreen_selection";  // level list's selected index
  MessageBoxView allLevelsPassedMessage;  // shown once when the last level is passed
  bool testAllLevelsPassedMessage = false;  // test switch: show it after every success

  GameplaySuccessDefiner();

  // Whether the current run counts as a success.
  bool isSuccess() const;

  void gameplayStarted() override {}
  void gameplayEnded() override {}
  void gameplayExit() override;
  void gameplayCancelled() override {}
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }
};
