#pragma once
// Counts one pick-up set during a run, shows the count in the HUD, and at the exit writes it into
// the run's results and pays it: coins through the claim dialog, or the level's stars.
#include <map>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/core/SingletonGameplayComponent.h"
#include "gameplay/pickups/PickUps.h"

class CharacterBase;

class PickupsGameplayComponent : public GameplayComponent {
  TW_CLASS(PickupsGameplayComponent, GameplayComponent)
public:
  // What the count pays at exit.
  enum class Type { PRIMARY_CURRENCY = 0, LEVEL_STARS = 1, CUSTOM = 2 };

  // "type" in scene files (the member name is taken by the class's type()).
  Type pickupType = Type::PRIMARY_CURRENCY;
  // The set counted.
  engine::Ref<PickUps> pickups;
  // At run start enable every pick-up; else each with enableRandom's chance (above 0); else
  // enableAmount of them at random (above 0); else none.
  bool enableAll = true;
  float enableRandom = -1;
  int enableAmount = -1;
  // The results key receiving the count; empty writes nothing.
  std::string resultAmountKey = "pickedUpCoins";
  // HUD text and object-set display showing the count; empty shows nothing.
  std::string setAmountToHudKey;
  // A run in which no character succeeded counts 0.
  bool zeroIfCharactersFailed = false;
  // With PRIMARY_CURRENCY, offer the count through the claim dialog at exit.
  bool openClaimDialogWithCurrency = false;
  // The run's count per character and in total.
  std::map<const CharacterBase*, int> pickedUpAmountsPerPlayer;
  int totalPickedUpAmount = 0;

  int _totalPickedUpAmount() const { return totalPickedUpAmount; }

  void awake() override;

  void pickupCallback(PickUp* pickUp, CharacterBase* character);
  int getPickedUpAmountFor(const CharacterBase* character) const;

  void gameplayStarted() override;
  void gameplayEnded() override {}
  void gameplayExit() override;
  void gameplayCancelled() override;
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }

private:
  void showCount();

  engine::Subscription _listener;  // on the set's pick-ups (the set may outlive the component)
};
