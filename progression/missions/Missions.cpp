/*
 * Loads a list of missions and moves them from open to completed and rewarded. awake reads the
 * definitions and hands the missions one shared state store; checkAllCompletions then tests them
 * against a run's results and passes newly met ones to setAsCompleted, while setAsRewarded serves
 * claims and skips. State is written before any message opens, so code reached from a message sees
 * the new state. The getters return the list's own missions in list order, not copies.
 */
#include "progression/missions/Missions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONIO.h"
#include "framework/data/JSONParamizerStatic.h"
#include "framework/data/JSONTransfer.h"
#include "ui/InGameNotificator.h"

using namespace engine;

TW_REGISTER(Missions) {
  r.field("statePrefsId", &Missions::statePrefsId);
  // The only field here marked transfer(), so the definitions document fills the mission list and
  // leaves the settings around it alone.
  r.field("missions", &Missions::missions).transfer();
  r.field("completedMessageType", &Missions::completedMessageType);
  r.field("completedMessage", &Missions::completedMessage);
  r.field("rewardedMessage", &Missions::rewardedMessage);
  r.field("completedNotification", &Missions::completedNotification);
  r.field("missionDefinitionJSONFile", &Missions::missionDefinitionJSONFile);
  r.field("secure", &Missions::secure);
  r.field("autoClaimRewards", &Missions::autoClaimRewards);
}

void Missions::awake() { readDefinitions(); }

bool Missions::readDefinitions() {
  std::optional<JSONNode> document;
  // An enciphered list is read only deciphered, never as plain text.
  if (!missionDefinitionJSONFile.empty())
    document = JSONIO::readFromResources(missionDefinitionJSONFile, secure, false, true);
  // An empty file name, a failed read and a document that is not an object all end here, before
  // the present list is touched.
  if (!document || !document->isObject()) {
    Log::error(cat("There is no content for ", gameObject()->name(), " JSON File: ", missionDefinitionJSONFile));
    return false;
  }
  JSONTransfer::JSONToObject(*document, this);
  // Must follow the transfer, which fills the list. A mission without a store reads OPEN and
  // cannot save a state, so it could be completed again and again. Null entries are skipped here
  // and in the loops below.
  for (const std::shared_ptr<Mission>& m : missions)
    if (m) m->setStatePrefsId(statePrefsId);
  return true;
}

void Missions::checkAllCompletions(std::optional<std::string_view> sceneName, const JSONParamizerStatic* results,
                                   bool includeNonSpecified, bool visible) {
  // A completion may show a message that reaches back into the list: walk a copy.
  for (const std::shared_ptr<Mission>& m : getAllMissions())
    if (m) checkCompletion(sceneName, *m, results, includeNonSpecified, visible);
}

bool Missions::checkCompletion(std::optional<std::string_view> sceneName, Mission& mission,
                               const JSONParamizerStatic* results, bool includeNonSpecified, bool visible) {
  // The cheap tests come first, and conditions are evaluated only for a mission of this scene that
  // is still open; others keep their completion figures. Without a scene name, missions of all
  // scenes are checked.
  if (sceneName && !belongsToScene(mission, *sceneName, includeNonSpecified)) return false;
  if (mission.isCompleted()) return false;
  if (!mission.hasNowBeenCompleted(results)) return false;
  setAsCompleted(mission, visible, true);
  return true;
}

void Missions::setAsCompleted(Mission& mission, bool visible, bool giveReward) {
  // The reward is handed out at once only when the caller allows it and autoClaimRewards is set.
  // Otherwise the mission rests at COMPLETED until it is claimed.
  if (giveReward && autoClaimRewards) mission.giveReward();
  else mission.setState(Mission::State::COMPLETED);
  if (!visible) return;
  switch (completedMessageType) {
    case CompletedMessageType::INGAME_NOTIFY:
      // The notification gets its own filled copy, so one still on show keeps its text when
      // another mission completes. Without a notificator the completion stands, just unannounced.
      if (InGameNotificator::hasInstance())
        InGameNotificator::i()->show(std::make_shared<NotificationContent>(
            completedNotification.duplicateAndfillTemplates("description", mission.description)));
      break;
    case CompletedMessageType::MESSAGEBOX:
      completedMessage.fillTemplates("description", mission.description);
      completedMessage.setImage(mission.icon);
      // The value of an earlier mission must not stay on a message of one without a reward.
      completedMessage.clearValueDisplay();
      completedMessage.setValueDisplay(mission.reward);
      completedMessage.open();
      break;
    case CompletedMessageType::SILENT:
      break;
  }
}

// Does not test the present state, so callers must: a claim comes with a COMPLETED mission and
// both flags true, a paid skip with an OPEN one and both false.
void Missions::setAsRewarded(Mission& mission, bool visible, bool giveReward) {
  if (giveReward) mission.giveReward();
  else mission.setState(Mission::State::REWARDED);
  if (!visible) return;
  rewardedMessage.fillTemplates("description", mission.description);
  rewardedMessage.setImage(mission.icon);
  // One message object serves all missions, so the previous reward is cleared before this one is
  // set.
  rewardedMessage.clearValueDisplay();
  rewardedMessage.setValueDisplay(mission.reward);
  rewardedMessage.open();
}

Missions::MissionList Missions::getMissionsForXPLevel(int level, bool includeNonSpecified) const {
  MissionList found;
  // Level 3 with includeNonSpecified finds missions of level 3 and of level -1. Asking for level
  // -1 finds the unspecified ones whatever the flag says.
  for (const std::shared_ptr<Mission>& m : missions)
    if (m && (m->level == level || (includeNonSpecified && m->level == -1))) found.push_back(m);
  return found;
}

bool Missions::belongsToScene(const Mission& mission, std::string_view levelId, bool includeNonSpecified) {
  // A mission without a scene belongs to none in particular, not to an empty level id.
  if (mission.scene.empty()) return includeNonSpecified;
  return mission.scene == levelId;
}

// The state plays no part here, so completed and rewarded missions are returned as well.
Missions::MissionList Missions::getMissionsForScene(std::string_view levelId, bool includeNonSpecified) const {
  MissionList found;
  for (const std::shared_ptr<Mission>& m : missions)
    if (m && belongsToScene(*m, levelId, includeNonSpecified)) found.push_back(m);
  return found;
}

// Gives the first OPEN mission in list order, or null when none is left. One that is COMPLETED but
// not yet claimed is passed over. The scene is tested first, so the store is read only for
// missions that belong.
std::shared_ptr<Mission> Missions::getNextUncompletedMissionForScene(std::string_view levelId,
                                                                     bool includeNonSpecified) const {
  for (const std::shared_ptr<Mission>& m : missions)
    if (m && belongsToScene(*m, levelId, includeNonSpecified) && m->getState() == Mission::State::OPEN) return m;
  return nullptr;
}
