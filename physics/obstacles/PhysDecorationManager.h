#pragma once
// Scatters small insects on the flat platforms at every run start and grows grass on them once
// per scene.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "framework/core/SingletonGameplayComponent.h"

class Platform;

class PhysDecorationManager : public SingletonGameplayComponent<PhysDecorationManager> {
  TW_CLASS(PhysDecorationManager, GameplayComponent)
public:
  // Parent of the created decorations.
  engine::Ref<engine::Transform> instantiateTo;
  // Templates of the insects and of the grass, chosen uniformly.
  std::vector<engine::Ref<engine::GameObject>> smallBugTemplates;
  std::vector<engine::Ref<engine::GameObject>> grassTemplates;
  // Insects created for the current run.
  std::vector<engine::Ref<engine::GameObject>> smallBugs;
  // Grass was grown (it is only grown at the first run of the scene).
  bool staticDecorationsCreated = false;

  void createDecorationsForAllPlatforms();
  void createDecorationsForPlatform(Platform* platform);
  // Destroys every insect.
  void removeAll();

  void gameplayStarted() override;
  void gameplayEnded() override {}
  void gameplayExit() override {}
  void gameplayCancelled() override {}
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }

  // Whether a rotation's Euler z (0 to 360) counts as flat for decorations.
  static bool isFlatAngle(float eulerZ) { return eulerZ < 2.0f; }

private:
  engine::GameObject* place(engine::GameObject* templ, engine::Vector3 at);
};
