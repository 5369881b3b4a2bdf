#pragma once
// A short bonus phase after a successful run: extra pick-ups fall around the pet while the end
// of the run waits for the phase to finish.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/core/SingletonGameplayComponent.h"
#include "gameplay/pickups/PickupsGameplayComponent.h"

class EndLevelBonusPickupCollection : public SingletonGameplayComponent<EndLevelBonusPickupCollection> {
  TW_CLASS(EndLevelBonusPickupCollection, GameplayComponent)
public:
  // HUD display shown during the phase.
  std::string hudDisplayName;
  // Length of the phase, seconds of game time.
  float collectionTime = 2.5f;
  // Minimum total of hastToHavePickups for the phase; 0 or less: none.
  int hasToHaveMinPickups = 0;
  engine::Ref<PickupsGameplayComponent> hastToHavePickups;
  // Corners of the areas of the repeated and of the initial drops.
  engine::Ref<engine::Transform> randomAreaTopLeft, randomAreaBottomRight;
  engine::Ref<engine::Transform> initialRandomAreaTopLeft, initialRandomAreaBottomRight;
  // Offset the drop position by the characters' centre on that axis.
  bool randomAreaRelativeToPlayersX = false;
  bool randomAreaRelativeToPlayersY = false;
  // Dropped objects (one at random per drop), the set they join and their parent.
  std::vector<engine::Ref<engine::GameObject>> bonusDropTemplates;
  engine::Ref<PickupsGameplayComponent> bonusDropPickups;
  engine::Ref<engine::Transform> bonusDropInstanceRoot;
  // Period of the repeated drops; number of drops at the start.
  float bonusDropFrequency = 0;
  float initialBonusDropAmount = 5;
  // Played when the phase starts.
  std::string startParticleEffectId;
  std::string startBonusCollectionSoundFXId = "ThreeStarSwoosh";
  // Start the phase without its conditions.
  bool debugTestAlways = false;
  // The phase is running.
  bool active = false;
  // Raised when the phase starts, and half a second before it ends.
  engine::Event<> bonusCollectionStarted;
  engine::Event<> bonusCollectionEnded;

  void startBonusCollectionIfNeeded();
  void dropBonus();
  void dropInitialBonus();
  void drop(engine::Transform* from, engine::Transform* to);
  engine::Vector3 getDropPosition(engine::Transform* from, engine::Transform* to) const;
  void stopBonusCollection();
  void stopBonusDrops();
  void informStopBonusCollection();

  void gameplayStarted() override { active = false; }
  void gameplayEnded() override {}
  void gameplayExit() override {}
  void gameplayCancelled() override {}
  void gameplayContinued() override {}
  // Holds the end of the run while the phase runs.
  bool isReadyToExit() override { return !active; }
};
