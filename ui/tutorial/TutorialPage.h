#pragma once
// One first-time hint: an overlay object named after the hint. It shows on request only while
// it was counted as shown fewer than timesToShow times; the count is stored under
// "TUTORIAL_SHOWTIMES_" + the object's name, so a hint shows a fixed number of times over the
// life of the installation. It can slow or stop the game while it shows, hide itself after a
// while and play a sound. The game's time scale it changed comes back however the page goes:
// through hide, or deactivated by other code.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class TutorialPage : public engine::Behaviour {
  TW_CLASS(TutorialPage, engine::Behaviour)
public:
  // Asked when a delayed show comes due.
  using ShouldShow = std::function<bool()>;
  static constexpr const char* showTimesKeyPrefix = "TUTORIAL_SHOWTIMES_";

  int timesToShow = 1;
  // Counts for the completion of the set.
  bool mustView = true;
  std::string soundFxId;
  bool soundFxFirstTimeOnly = true;
  // Seconds of game time before it hides itself; 0 stays.
  float hideAfter = 0;
  // Counts itself as shown at its autoMarkShownAfterActivations-th show since start.
  bool autoMarkShown = false;
  int autoMarkShownAfterActivations = 1;
  // The game's time scale while it shows; 1 leaves it alone.
  float setTimeScaleOnShowTo = 1;
  engine::Event<> onShow;
  engine::Event<> onHide;
  // Shown and not counted yet.
  bool wasActivated = false;
  // Shows since start or reset.
  int activations = 0;
  float originalTimeScale = 1;
  ShouldShow shouldShowAsDelayed;

  TutorialPage* show();
  void showDelayed(float delay, ShouldShow predicate = {});
  void cancelDelayedShow();
  void hide();
  void markShown();
  void setAsFullyCompleted();
  void resetShown();

  bool isActive() const;
  bool wasActive() const { return wasActivated; }
  bool isComplete() const { return getShowTimes() >= timesToShow; }
  int getShowTimes() const;
  std::string getShowTimesKey() const;

  void onDisable() override;
  // A delayed show come due.
  void showDelayedInternal();

private:
  // Puts back the time scale the page changed, once.
  void restoreTimeScale();
  bool _timeScaleChanged = false;
};
