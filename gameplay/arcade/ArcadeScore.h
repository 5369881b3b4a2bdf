#pragma once
// The arcade points of a run. Each kind of trick is a named score event with its points and
// message; reporting one adds the points to the run's total and shows a popup. With streaks on,
// every new kind of trick in a row lengthens the streak and raises the multiplier, while the
// same trick again and again shrinks it with the advice "Change your tricks!". The total and the
// longest streak start over at each run; the streak itself lasts until streakEnded.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/core/SingletonGameplayComponent.h"

class CountingText;
class SoundFXModifierRisingPitch;

// One kind of trick: its id, points and message.
class ArcadeScoreEvent {
  TW_CLASS(ArcadeScoreEvent, void)
public:
  virtual ~ArcadeScoreEvent() = default;
  std::string id;
  int points = 0;
  std::string message;
};

class ArcadeScore : public SingletonGameplayComponent<ArcadeScore> {
  TW_CLASS(ArcadeScore, GameplayComponent)
public:
  using ScoreEvent = ArcadeScoreEvent;

  std::vector<ScoreEvent> events;
  // By id, filled at creation; of two events with one id the later wins.
  std::map<std::string, ScoreEvent, std::less<>> eventsList;
  engine::Ref<engine::GameObject> scoreDisplayRoot;
  engine::Ref<engine::GameObject> streakEndedRoot;
  engine::Ref<engine::GameObject> streakDeclineInfoRoot;
  engine::Ref<engine::Text> streakDeclineInfo;
  engine::Ref<engine::Text> scoreAmountText;
  engine::Ref<engine::Text> scoreMessageText;
  engine::Ref<engine::Text> scoreStreakText;
  engine::Ref<CountingText> totalScoreDisplay;
  bool useStreaks = false;
  // Kept for the scene: a repeated event never enters the streak twice in a row anyway.
  bool noDuplicateEventsInStreak = true;
  // For a streak of 1, 2, 3, ... events; the last one holds for longer streaks.
  std::vector<float> streakMultipliers;
  // Repeating this event shrinks the streak without the advice.
  std::string hideDeclineStreakInfoForEvent;
  // Templates with "${amount}", "${message}" and "${percent}"; empty shows the bare value.
  std::string scoreAmountTemplate;
  std::string scoreMessageTemplate;
  std::string streakTemplate;
  engine::Ref<SoundFXModifierRisingPitch> streakSoundFXModifier;
  bool showDuringTutorials = false;
  bool debug = false;
  int currentTotalScore = 0;
  int longestStreak = 0;
  // Ids of the last event and of the current streak, oldest first (events are looked up by id).
  std::string lastEvent;
  std::vector<std::string> streakEvents;
  engine::Event<> streakAdvancedCallback;
  engine::Event<> streakDeclinedCallback;
  engine::Event<> streakResetedCallback;
  int amountOfSameEventsReported = 0;

  static constexpr const char* DECLINE_ADVICE = "Change your tricks!";

  int _currentTotalScore() const { return currentTotalScore; }
  int _longestStreak() const { return longestStreak; }

  void awake() override;

  void gameplayStarted() override { startGameplay(); }
  void gameplayEnded() override {}
  void gameplayExit() override {}
  void gameplayCancelled() override {}
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }

  void startGameplay();
  void reportScoreEvent(const std::string& id, float multiplier, int customPoints, const std::string& customMessage);
  // The scenes' form: the event's own points and message.
  void reportScoreEvent(const std::string& id) { reportScoreEvent(id, 1.0f, -1, std::string()); }
  void addScore(int amount, const std::string& message, float multiplier, bool fixedPoints);
  void streakEnded();
  void declineStreak(const std::string& info);
  bool isEventInStreak(const std::string& id) const;
  int getAmountOfEventsInStreak() const { return int(streakEvents.size()); }
  void hideDisplays();
  // The multiplier of the current streak (1 without streaks or multipliers).
  float streakFactor() const;
  // The points of the last addScore, for the HUD and tests.
  int lastPoints() const { return _lastPoints; }

private:
  static void show(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
  }
  int _lastPoints = 0;
};
