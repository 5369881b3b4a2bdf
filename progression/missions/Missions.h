#pragma once
// The fixed mission list of a scene, read from a JSON resource {"missions": [mission, ...]}
// at creation, with the rules for completing and rewarding its missions and the messages
// that tell the player. The states of its missions live under statePrefsId.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/NotificationContent.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsId.h"
#include "progression/missions/Mission.h"
#include "ui/MessageBoxView.h"

class JSONParamizerStatic;

class Missions : public SingletonBehaviour<Missions> {
  TW_CLASS(Missions, engine::Behaviour)
public:
  enum class CompletedMessageType : int32_t { MESSAGEBOX = 0, INGAME_NOTIFY = 1, SILENT = 2 };
  using MissionList = std::vector<std::shared_ptr<Mission>>;

  // The stored state object of the list.
  PrefsId statePrefsId;
  // The list; the resource replaces what the scene set.
  MissionList missions;
  CompletedMessageType completedMessageType = CompletedMessageType::MESSAGEBOX;
  // "description" is filled with the mission's; the picture and value come from it.
  MessageBoxView completedMessage;
  MessageBoxView rewardedMessage;
  // Its text's "description" is filled with the mission's.
  NotificationContent completedNotification;
  // Resource path of the list.
  std::string missionDefinitionJSONFile;
  // The resource is enciphered.
  bool secure = false;
  // A completed mission pays its reward at once.
  bool autoClaimRewards = true;

  void awake() override;
  // Reads the resource onto the list and gives every mission the list's store; false (logged)
  // when there is no resource name or it yields nothing, and the list stays as it was.
  bool readDefinitions();

  // checkCompletion for every mission in list order.
  void checkAllCompletions(std::optional<std::string_view> sceneName, const JSONParamizerStatic* results,
                           bool includeNonSpecified, bool visible);
  // Completes an OPEN mission of that scene (any scene without a name; one without a scene
  // too with includeNonSpecified) whose conditions the results meet; true when it did.
  bool checkCompletion(std::optional<std::string_view> sceneName, Mission& mission, const JSONParamizerStatic* results,
                       bool includeNonSpecified, bool visible);
  // REWARDED with the reward when giveReward and autoClaimRewards are set, else COMPLETED;
  // then the completed message of completedMessageType when visible.
  void setAsCompleted(Mission& mission, bool visible, bool giveReward);
  // REWARDED (with the reward when giveReward); the rewarded message when visible.
  void setAsRewarded(Mission& mission, bool visible, bool giveReward);

  // A copy of the list.
  MissionList getAllMissions() const { return missions; }
  // The missions of that XP level, and those of any level (-1) with includeNonSpecified.
  MissionList getMissionsForXPLevel(int level, bool includeNonSpecified) const;
  // The missions of that level id, and those without a scene with includeNonSpecified.
  MissionList getMissionsForScene(std::string_view levelId, bool includeNonSpecified) const;
  // The first of those, in list order, that is OPEN; null when none is.
  std::shared_ptr<Mission> getNextUncompletedMissionForScene(std::string_view levelId, bool includeNonSpecified) const;

private:
  static bool belongsToScene(const Mission& mission, std::string_view levelId, bool includeNonSpecified);
};
