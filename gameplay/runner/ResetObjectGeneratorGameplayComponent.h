#pragma once
// Creates a pair of reset objects under the camera when the watched pet has dropped far
// enough, and removes them when new characters are created or everything is cleared.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/core/SingletonGameplayComponent.h"

class CharacterMain;

class ResetObjectGeneratorGameplayComponent : public GameplayComponent {
  TW_CLASS(ResetObjectGeneratorGameplayComponent, GameplayComponent)
public:
  // The template copied for each reset object.
  engine::Ref<engine::GameObject> resetObjectTemplate;
  // Game seconds into a run before the first reset objects may come.
  float startCreateTime = 7;
  // Drop below the greatest height that counts as enough.
  float startMinDrop = 6;
  // The pet watched.
  engine::Ref<CharacterMain> character;
  // Game time of the last creation.
  float lastCreateTime = 0;
  // The reset objects made so far.
  std::vector<engine::Ref<engine::GameObject>> createdObjects;

  void gameplayStarted() override {}
  void gameplayEnded() override {}
  void gameplayExit() override {}
  void gameplayCancelled() override {}
  void gameplayContinued() override {}
  void charactersCreated(bool continued) override { clearEverything(); }
  bool isReadyToExit() override { return true; }

  void clearEverything();
  bool hasCharacterDroppedEnough() const;
  void createResetObjects();
};
