#pragma once
// A chest for the first win of chosen levels: a run that starts on a listed level not passed yet
// and ends with it passed opens the lootbox, a moment after the run's results so that it takes
// its turn behind their dialogs.
#include <string>
#include <vector>

#include "contracts/RunBehaviours.h"
#include "engine/core/Ref.h"

class LootboxManager;

class FirstWinLootbox : public GameplayComponent {
  TW_CLASS(FirstWinLootbox, GameplayComponent)
public:
  engine::Ref<LootboxManager> lootbox;
  // Item ids of the levels whose first win gives the chest.
  std::vector<std::string> levelIds;
  // Seconds of game time after the run's exit.
  float openDelay = 0.5f;

  void gameplayStarted() override;
  void gameplayEnded() override {}
  void gameplayExit() override;
  void gameplayCancelled() override { candidate.clear(); }
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }
  // Opens the chest when the candidate level is passed now.
  void openIfFirstWin();

private:
  std::string candidate;  // the run's listed level, not passed at its start
};
