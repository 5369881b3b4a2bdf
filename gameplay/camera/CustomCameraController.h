#pragma once
// The game's own camera controller. During a run it pulls the camera up when the pet rises
// above a screen line, follows the pet down once it falls below the fall zone (and marks the
// pet as fallen out of the view), never goes below its starting height and stops at the cap a
// lock trigger set. It returns to its start at every run start and end, and rests outside runs.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "framework/core/SingletonGameplayComponent.h"

class CustomCameraController : public SingletonGameplayComponent<CustomCameraController> {
  TW_CLASS(CustomCameraController, GameplayComponent)
public:
  // One per level scene: the next level's scene may come while the old one still goes.
  static constexpr SingletonDuplicates singletonDuplicates = SingletonDuplicates::WarnInSameScene;

  float moveMinimumY = 0.35f;                // screen-height fraction above which a rising pet pulls the camera up
  float moveFallZone = 0.1f;                 // screen-height fraction below which a falling pet is out of view
  float followSpeed = 0.5f;                  // fraction of the remaining distance covered each frame
  float initialYFix = 0.0f;                  // added to the start height when the level has no lock trigger
  float ultraWideScreenAspectLimit = 1.79f;  // height over width above which the game camera's size becomes 6
  engine::Ref<engine::GameObject> failTrigger;  // placed at the bottom edge of the game camera's view at start
  engine::Vector3 initialPos;                // the start position
  bool locked = false;                       // the upward cap is on
  engine::Vector3 lockedTopPosition;         // the cap
  bool bonusCollection = false;              // aim 1 unit above the characters
  float currentAspect = 0.0f;                // screen height over width at creation

  void awake() override;
  void start() override;
  void update() override;

  // One follow step (the frame step during a run).
  void follow();
  void lockMovement();
  void unlockMovement() { locked = false; }
  void startBonusCollection() { bonusCollection = true; }

  void gameplayStarted() override;
  void gameplayEnded() override {}
  // A left run hands the view back to the menu at the level's foot, where the next run starts.
  void gameplayExit() override;
  void gameplayCancelled() override;
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }

private:
  void moveToward(engine::Vector3 target);
};
