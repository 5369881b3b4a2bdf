#pragma once
// Gives each new pet the upgrades of the worn pogo: the leveled values named here of the
// inventory's active item multiply the pet's bounce and head boost. A pogo without them, or at
// its first level (1.0), plays as before.
#include <string>

#include "contracts/RunBehaviours.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Ref.h"

class PogoUpgrades : public GameplayComponent {
  TW_CLASS(PogoUpgrades, GameplayComponent)
public:
  // The pogo inventory; its active item is the worn stick.
  engine::Ref<Inventory> inventory;
  std::string bounceValueId = "bounce";
  std::string headBoostValueId = "boost";

  void gameplayStarted() override {}
  void charactersCreated(bool continued) override;
  void gameplayEnded() override {}
  void gameplayExit() override {}
  void gameplayCancelled() override {}
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }

  // The worn pogo's value of that id: 1 without one, and for a value out of reason (logged).
  float factor(const std::string& valueId);
};
