#pragma once
// The game's own participant in a run: it puts the pet into the level at each run start
// (shielded after a black hole), keeps the pet's last safe bounce point and greatest height,
// decides whether a run may be continued and, when a continue is prepared, puts a new shielded
// pet back at that point. It talks to the pet through the character manager and the pet's
// messages "RegisterSafeLocation" and "maxHeightChanged".
#include <array>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "framework/core/Singleton.h"
#include "gameplay/core/GameplayRunnerBase.h"

namespace engine {
class Collider2D;
}
class CharacterBase;
class CharacterMain;
class PickUp;
class PickupsGameplayComponent;

class CustomGameplayRunner : public GameplayRunnerBase, public SingletonForm<CustomGameplayRunner> {
  TW_CLASS(CustomGameplayRunner, GameplayRunnerBase)
public:
  // The coin counter; bursts during a run add their coins to its pick-up set.
  engine::Ref<PickupsGameplayComponent> coinPickups;
  // The star counter.
  engine::Ref<PickupsGameplayComponent> starPickups;
  // The pet of the current run.
  engine::Ref<CharacterMain> player;
  // The last safe bounce point reported by the pet (the continue point).
  engine::Vector3 lastBouncePosition;
  // Height of the level's success trigger above the characters' start; -1 without one.
  float completionHeight = -1;
  // Shield the pet created at the next run start (a black hole caught the last one).
  bool activateShieldOnNextGameplayStart = false;

  CustomGameplayRunner();
  ~CustomGameplayRunner() override;
  void start() override;
  void onDestroy() override;

  void gameplayStarted() override;
  void gameplayEnded() override;
  void gameplayExit() override;
  void gameplayPrepareToContinue() override;
  bool canContinue() override;

  // Messages from the pet (through the character manager).
  void RegisterSafeLocation(CharacterMain* pet);
  void RegisterSafeLocation(engine::Vector3 position);
  void maxHeightChanged();

  // Goal listeners of the pick-up sets: the pet succeeds once the level's goal is collected.
  void pickedUpCoin(PickUp* pickUp, CharacterBase* character);
  void pickedUpStar(PickUp* pickUp, CharacterBase* character);

  // Whether the box the pet needs above the position holds a collider it would hit.
  bool AnyObstaclesAt(engine::Vector3 position);
  // Whether the position lies strictly inside the game camera's view vertically.
  bool IsInsideViewport(engine::Vector3 position) const;

private:
  // Clears the characters, creates the pet and listens to it; false when no pet came.
  bool createPlayer();

  std::array<engine::Collider2D*, 1> _hits{};
  engine::Subscription _coinGoal, _starGoal;  // on the counters' pick-up sets
};
