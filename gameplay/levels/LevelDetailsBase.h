#pragma once
// The gameplay component of every level scene: it carries the level's game camera and takes
// part in each run so that the level starts from its reset state. The level scene's details
// are reached through LevelDetailsBase::i(): the gameplay-component singleton form, registered
// when they are created and cleared when they go with their scene.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "framework/core/SingletonGameplayComponent.h"

class LevelDetailsBase : public SingletonGameplayComponent<LevelDetailsBase> {
  TW_CLASS(LevelDetailsBase, GameplayComponent)
public:
  // One per level scene: the next level's scene may come while the old one still goes.
  static constexpr SingletonDuplicates singletonDuplicates = SingletonDuplicates::WarnInSameScene;

  engine::Ref<engine::Camera> gameCamera;         // the level's game camera (cameras, pet, ropes, backgrounds)
  engine::Ref<engine::GameObject> deleteOnAwake;  // an editing aid of the level scene, removed at creation

  // Gathers what the level resets (called at creation).
  virtual void initLevel() = 0;
  // Returns the level to its start (called at every run start).
  virtual void resetLevel() = 0;
  // Returns the level to the state of the last continue point (called when a continue is prepared).
  virtual void resetLevelToPreviousContinuePoint() = 0;

  void awake() override;

  void gameplayStarted() override { resetLevel(); }
  void gameplayEnded() override {}
  void gameplayExit() override {}
  void gameplayCancelled() override {}
  void gameplayPrepareToContinue() override { resetLevelToPreviousContinuePoint(); }
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }
};
