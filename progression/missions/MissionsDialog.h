#pragma once
// The dialog that lists missions of the fixed list: those of the player's XP level, those of
// the active level, or only the next open one of the active level. Opened by scene controls;
// one row per mission from the row template of itemsDisplay.
#include <memory>
#include <string>
#include <vector>

#include "economy/screens/ItemContainerBox.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class Mission;
class Missions;

class MissionsDialog : public engine::Behaviour {
  TW_CLASS(MissionsDialog, engine::Behaviour)
public:
  engine::Ref<Missions> missions;
  // Its row template carries a MissionDisplay.
  engine::Ref<ItemContainerBox> itemsDisplay;
  // Missions of any level join those of the level.
  bool includeNonLevelSpecific = true;
  // Seconds until the dialog closes by itself; 0 or less never.
  float autocloseAfter = 0;
  // Active exactly when at least one row is shown.
  engine::Ref<engine::GameObject> hideIfNoMissions;
  // Active exactly when no row is shown.
  engine::Ref<engine::GameObject> showIfNoMissions;
  // Played when the dialog opens with its list.
  std::string showSoundFX;
  // The mission openNextMissionBased showed (run time).
  std::shared_ptr<Mission> nextMission;

  void openXPLevelBased();
  void openSceneBased();
  // The next open mission of the active level alone; with none, false and nothing shown
  // unless showEmpty, which opens the dialog empty.
  bool openNextMissionBased(bool showEmpty);
  void openAsNoMissions();
  void close();

  std::shared_ptr<Mission> _nextMission() const { return nextMission; }

private:
  // The list; null, logged, when none is set.
  Missions* list() const;
  void open(const std::vector<std::shared_ptr<Mission>>& shown, bool withSound);
};
