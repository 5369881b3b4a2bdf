#pragma once
// Three badges that show or hide an object by the timed challenges' state, evaluated when
// enabled and whenever the set changes while they are.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class TimedChallenges;

// Shows its target while a non-empty set exists.
class ActivateIfTimedChallengesAvailable : public engine::Behaviour {
  TW_CLASS(ActivateIfTimedChallengesAvailable, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> target;
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  // Shows or hides the target by the current state.
  void refresh();
  static bool shouldShow(const TimedChallenges* challenges);

private:
  engine::Subscription _changed;
};

// Shows its target while the set asks for the player: a challenge waits for its claim, the list
// was not seen, or all are done and the final reward waits.
class ActivateIfChallengeActionNeeded : public engine::Behaviour {
  TW_CLASS(ActivateIfChallengeActionNeeded, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> target;
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  // Shows or hides the target by the current state.
  void refresh();
  static bool shouldShow(const TimedChallenges* challenges);

private:
  engine::Subscription _changed;
};

// Shows its target while something of the set is left to do.
class ActivateIfUncompletedTimedChallengesAvailable : public engine::Behaviour {
  TW_CLASS(ActivateIfUncompletedTimedChallengesAvailable, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> target;
  bool mustBeRewarded = true;
  bool finalRewardMustBeClaimed = true;
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  // Shows or hides the target by the current state.
  void refresh();
  bool shouldShow(const TimedChallenges* challenges) const;

private:
  engine::Subscription _changed;
};
