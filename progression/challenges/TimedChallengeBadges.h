#pragma once
// Three badges that show or hide an object by the timed challenges' state, evaluated when
// enabled and whenever the set changes while they are.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class TimedChallenges;

// What the three share: the target (its own object unless set) and following the set.
class TimedChallengeBadge : public engine::Behaviour {
  TW_CLASS(TimedChallengeBadge, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> target;
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  // Shows or hides the target by the current state.
  void refresh();

protected:
  virtual bool shows(const TimedChallenges* challenges) const = 0;

private:
  engine::Subscription _changed;
};

// Shows its target while a non-empty set exists.
class ActivateIfTimedChallengesAvailable : public TimedChallengeBadge {
  TW_CLASS(ActivateIfTimedChallengesAvailable, TimedChallengeBadge)
public:
  static bool shouldShow(const TimedChallenges* challenges);

protected:
  bool shows(const TimedChallenges* challenges) const override { return shouldShow(challenges); }
};

// Shows its target while the set asks for the player: a challenge waits for its claim, the list
// was not seen, or all are done and the final reward waits.
class ActivateIfChallengeActionNeeded : public TimedChallengeBadge {
  TW_CLASS(ActivateIfChallengeActionNeeded, TimedChallengeBadge)
public:
  static bool shouldShow(const TimedChallenges* challenges);

protected:
  bool shows(const TimedChallenges* challenges) const override { return shouldShow(challenges); }
};

// Shows its target while something of the set is left to do.
class ActivateIfUncompletedTimedChallengesAvailable : public TimedChallengeBadge {
  TW_CLASS(ActivateIfUncompletedTimedChallengesAvailable, TimedChallengeBadge)
public:
  bool mustBeRewarded = true;
  bool finalRewardMustBeClaimed = true;
  bool shouldShow(const TimedChallenges* challenges) const;

protected:
  bool shows(const TimedChallenges* challenges) const override { return shouldShow(challenges); }
};
