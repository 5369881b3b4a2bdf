/*
 * Three ways of opening pick their missions from the shared Missions list and pass them to open(),
 * which switches the object on, rebuilds the rows and starts the timed close. A fourth opens the
 * dialog with nothing to list and without the sound. A missing list is logged and treated as an
 * empty one, so the dialog still opens in its empty state. Both level-based ways take their level
 * from activeLevelId().
 */
#include "progression/missions/MissionsDialog.h"

#include "audio/SoundFXManager.h"
#include "contracts/Installed.h"
#include "contracts/Levels.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONParamizerStatic.h"
#include "progression/currency/XP.h"
#include "progression/missions/Mission.h"
#include "progression/missions/MissionDisplay.h"
#include "progression/missions/Missions.h"

using namespace engine;

TW_REGISTER(MissionsDialog) {
  r.field("missions", &MissionsDialog::missions);
  r.field("itemsDisplay", &MissionsDialog::itemsDisplay);
  r.field("includeNonLevelSpecific", &MissionsDialog::includeNonLevelSpecific);
  r.field("autocloseAfter", &MissionsDialog::autocloseAfter);
  r.field("hideIfNoMissions", &MissionsDialog::hideIfNoMissions);
  r.field("showIfNoMissions", &MissionsDialog::showIfNoMissions);
  r.field("showSoundFX", &MissionsDialog::showSoundFX);
  r.method("openXPLevelBased", &MissionsDialog::openXPLevelBased);
  r.method("openSceneBased", &MissionsDialog::openSceneBased);
  r.method("openNextMissionBased", &MissionsDialog::openNextMissionBased);
  r.method("openAsNoMissions", &MissionsDialog::openAsNoMissions);
  r.method("close", &MissionsDialog::close);
}

namespace {

// The id of the active level's item; none without an active level.
std::optional<std::string> activeLevelId() {
  // A missing Levels contract, no active level data and data without an "id" give the same result
  // here; the callers turn it into an empty level id.
  contracts::Levels* levels = contracts::get<contracts::Levels>();
  const JSONParamizerStatic* data = levels ? levels->activeLevelData() : nullptr;
  return data ? data->getString("id") : std::nullopt;
}

}  // namespace

Missions* MissionsDialog::list() const {
  Missions* m = missions.get();
  if (!m) Log::error(cat("MissionsDialog: ", gameObject()->name(), " has no mission list; it shows none"));
  return m;
}

void MissionsDialog::openXPLevelBased() {
  // Without an XP instance the player counts as level 1.
  int level = XP::hasInstance() ? XP::i()->_currentLevel() : 1;
  Missions* list = this->list();
  open(list ? list->getMissionsForXPLevel(level, includeNonLevelSpecific) : Missions::MissionList{}, true);
}

void MissionsDialog::openSceneBased() {
  Missions* list = this->list();
  open(list ? list->getMissionsForScene(activeLevelId().value_or(""), includeNonLevelSpecific) : Missions::MissionList{},
       true);
}

bool MissionsDialog::openNextMissionBased(bool showEmpty) {
  Missions* list = this->list();
  std::shared_ptr<Mission> next =
      list ? list->getNextUncompletedMissionForScene(activeLevelId().value_or(""), includeNonLevelSpecific) : nullptr;
  // This return comes before nextMission is set, so a failed call leaves the earlier mission and
  // the dialog's state alone. With showEmpty the call goes on and nextMission becomes null.
  if (!next && !showEmpty) return false;
  nextMission = next;
  open(next ? Missions::MissionList{next} : Missions::MissionList{}, true);
  return true;
}

void MissionsDialog::openAsNoMissions() { open({}, false); }

void MissionsDialog::close() {
  // Pending timed calls go first, so a close counted for this opening cannot hit a later one.
  cancelInvoke();
  gameObject()->setActive(false);
}

void MissionsDialog::open(const std::vector<std::shared_ptr<Mission>>& shown, bool withSound) {
  gameObject()->setActive(true);
  ItemContainerBox* box = itemsDisplay.get();
  if (box) box->removeAllItems();
  else if (!shown.empty()) Log::error(cat("MissionsDialog: ", gameObject()->name(), " has no itemsDisplay for its rows"));
  // Counts rows that were really filled, not missions passed in: 3 missions with a template that
  // lacks MissionDisplay give 0 rows, and the object for the empty state appears.
  int rows = 0;
  for (const std::shared_ptr<Mission>& m : shown) {
    GameObject* made = box ? box->addItem() : nullptr;
    MissionDisplay* row = made ? made->getComponent<MissionDisplay>() : nullptr;
    if (!row) {
      if (made) Log::error(cat("MissionsDialog: the row template of ", gameObject()->name(), " has no MissionDisplay"));
      continue;
    }
    row->setTo(m);
    ++rows;
  }
  if (GameObject* o = hideIfNoMissions.get()) o->setActive(rows > 0);
  if (GameObject* o = showIfNoMissions.get()) o->setActive(rows == 0);
  if (withSound && !showSoundFX.empty() && SoundFXManager::hasInstance()) SoundFXManager::i()->play(showSoundFX);
  // A dialog opened again counts its time from the new opening.
  cancelInvoke("close");
  if (autocloseAfter > 0) invoke("close", autocloseAfter);
}
