#pragma once
// The daily set of challenges: missions drawn from templates whenever the gate grants access
// (once a day), with targets that grow with the player's play time. Each run's results are
// tested against the set; a completed challenge pays at once or waits for its claim, a limited
// number may be skipped for a price, and once every challenge is rewarded a final reward opens
// once. The set, the skips and the flags are one stored object under missionsPrefsId, the
// states another under statePrefsId:
//   {"version", "missions": [mission, ...], "skips", "finalRewardClaimed", "challengesSeen"}.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "framework/core/NotificationContent.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsId.h"
#include "progression/missions/Mission.h"
#include "progression/missions/MissionTemplate.h"
#include "progression/missions/Missions.h"
#include "progression/rewards/RandomContainerSelector.h"
#include "ui/MessageBoxView.h"

class CommonContainer;
class JSONParamizerStatic;
class TimedAccess;

class TimedChallenges : public SingletonBehaviour<TimedChallenges> {
  TW_CLASS(TimedChallenges, engine::Behaviour)
public:
  using MissionList = std::vector<std::shared_ptr<Mission>>;
  using ChallengeEvent = engine::Event<std::shared_ptr<Mission>>;
  using FinalRewardDeliveredEvent = engine::Event<std::shared_ptr<CommonContainer>>;
  static constexpr const char* ID_PREFIX = "TIMED_CHALLENGE_";

  // The daily gate.
  engine::Ref<TimedAccess> access;
  PrefsId missionsPrefsId;
  PrefsId statePrefsId;
  // Read from the template resource.
  std::vector<MissionTemplate> missionTemplates;
  int amountOfChallenges = 3;
  // 0 or less: unlimited.
  int maxSkipsPerDay = -1;
  // Total gameplay seconds at which the difficulty reaches 1.
  float maxDifficultyPlayingTime = 3600;
  RandomContainerSelector finalRewardSelector;
  Missions::CompletedMessageType completedMessageType = Missions::CompletedMessageType::MESSAGEBOX;
  // Placeholders "title", "description" and "price" (the reward).
  MessageBoxView completedMessage;
  MessageBoxView rewardedMessage;
  NotificationContent completedNotification;
  // Placeholders "title" and "description".
  NotificationContent skippedNotification;
  std::string missionTemplateJSONFile;
  bool secure = false;
  bool completeOneAtAtime = false;
  bool autoClaimRewards = true;
  bool syncGameplayStatsDayWithTimer = true;
  bool debug = false;

  engine::Event<> challengesChangedEvent;
  ChallengeEvent challengeCompleteEvent;
  ChallengeEvent challengeRewardedEvent;
  FinalRewardDeliveredEvent finalRewardDeliveredCallback;

  // The set; none until one is drawn or loaded.
  std::optional<MissionList> currentMissions;
  // "uniqueId" of the results tested last.
  std::string lastCompletionCheckGuid = "-";

  void awake() override;
  void update() override;

  // Reads the templates onto the component; false (logged) when the resource yields nothing.
  bool readTemplates();
  // Reads the stored set; a set of another app version is replaced by a new one.
  void loadStoredChallenges();

  // Draws a new set when the gate grants access (or when forced) and restarts its cooldown.
  void createNewChallengesIfNeeded(bool force);
  void generateNewMissions();
  // The difficulty of a new set: total gameplay time over maxDifficultyPlayingTime, at most 1.
  float currentDifficulty() const;

  // Tests the set against the results (none: the statistics and session time only).
  void checkAllCompletions(const JSONParamizerStatic* results, bool visible);
  // Completes an OPEN challenge whose conditions the results meet; true when it did.
  bool checkCompletion(const std::shared_ptr<Mission>& challenge, const JSONParamizerStatic* results, bool visible);
  void setAsCompleted(const std::shared_ptr<Mission>& challenge, bool visible, bool giveReward);
  void setAsRewarded(const std::shared_ptr<Mission>& challenge, bool visible, bool giveReward);

  void markSkip();
  void showSkippedNotification(const Mission& challenge);
  void skipAllChallenges();
  // Draws and opens the final reward once per set.
  void handOutFinalReward();

  bool hasSkipsLeft() const;
  int getUsedSkipAmount() const;
  bool isFinalRewardClaimed() const;
  bool isChallengesSeen() const;
  void setChallengesSeen();

  bool hasChallenges() const;
  bool hasUncompletedChallenges() const;
  int getAmountOfUncompletedChallenges() const;
  int getAmountOfCompletedChallenges() const;
  int getAmountOfRewardedChallenges() const;
  bool hasUnrewardedChallenges() const;
  bool hasCompletedButUnrewardedChallenges() const;
  bool areAllChallengesComplete() const;
  bool areAllChallengesRewarded() const;
  MissionList getCurrentChallenges() const { return currentMissions.value_or(MissionList()); }
  // The number of challenges; 0 without a set.
  int getCurrentChallengeAmount() const;
  std::shared_ptr<Mission> getNextUncompletedChallenge() const;
  std::shared_ptr<Mission> getNextUncompletedOrUnclaimedChallenge() const;
  // Whether the mission is one of the current set (a retry may outlive its set).
  bool isCurrent(const Mission* challenge) const;

private:
  // The stored challenge object (an empty one when nothing is stored).
  engine::JSONNode storedObject() const;
  void writeStoredObject(engine::JSONNode object);
  // Both stored objects flagged for the next frame's save.
  void saveChanged();
  // Fills "title", "description" and "price" of a message from the challenge.
  void fillMessage(MessageBoxView& view, const Mission& challenge) const;
  void log(const std::string& line) const;

  // The sets' and the final reward's draws.
  engine::Random _draws{0};
};
