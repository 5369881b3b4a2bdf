#pragma once
// A goal made of conditions on a run's results, on the custom play statistics or on the
// session time, with a reward and an optional skip price. Plain transferable objects; a
// mission's JSON form is
//   {"id", "title", "description", "icon", "conditions": [{"key", "condition", "value"}],
//    "reward": {CommodityValue}, "skipPrice": {CurrencyValue}, "level", "scene"}.
// The states of all missions of one list live in one stored object under statePrefsId that
// maps each mission id to its state number; a missing id reads OPEN.
#include <cstdint>
#include <string>
#include <vector>

#include "economy/CommodityValue.h"
#include "engine/reflect/Class.h"
#include "framework/data/PrefsId.h"

class JSONParamizerStatic;

class MissionCondition {
  TW_CLASS(MissionCondition, void)
public:
  virtual ~MissionCondition() = default;

  // A results key, a custom play statistic's name or "session_realtime".
  std::string key;
  // The operator: "==" or "=", ">=", "<=", ">", "<", "==null", "!=null".
  std::string condition;
  // The target.
  float value = 0;
  // The best fraction of the target reached since the condition was made or loaded (0 to 1);
  // not stored.
  float completion = 0;

  // Whether the condition holds for the results record (none: only the statistics and the
  // session time are read). Raises completion as it reads the current value.
  bool isMet(const JSONParamizerStatic* results);
  float getCompletionPercentage() const { return completion; }
};

class Mission {
  TW_CLASS(Mission, void)
public:
  enum class State : int32_t { OPEN = 0, COMPLETED = 1, REWARDED = 2 };

  virtual ~Mission() = default;

  // Also the key of the stored state.
  std::string id;
  std::string title;
  std::string description;
  // Sprite reference path; empty when the mission has none.
  std::string icon;
  // All must be met.
  std::vector<MissionCondition> conditions;
  // No reward when its amount is 0 or it has no commodity.
  CommodityValue reward;
  // No skip when its amount is 0 or less.
  CurrencyValue skipPrice;
  // The XP level the mission belongs to; -1 for any.
  int level = -1;
  // The level id the mission belongs to; empty for any.
  std::string scene;
  // Where the states of the mission's list are stored; not in the JSON form.
  PrefsId statePrefsId;

  // A reward is set and its amount is above 0.
  bool _hasReward() const;
  // A skip price is set with an amount above 0.
  bool _hasSkipPrice() const;

  // OPEN when nothing is stored for the id (or no store is set).
  State getState() const;
  // Writes the state number under the id and flags the stored object.
  void setState(State state);
  // COMPLETED or REWARDED.
  bool isCompleted() const;
  // COMPLETED.
  bool isCompletedButNotRewarded() const;
  // Every condition is met, tested in order up to the first that is not; an empty list is met.
  bool hasNowBeenCompleted(const JSONParamizerStatic* results);
  // Adds the reward (with the player's dialogs) when there is one, then sets REWARDED.
  void giveReward();
  // Exactly one condition, whose completion stands for the mission's.
  bool hasCompletionPercentage() const { return conditions.size() == 1; }
  float getCompletionPercentage() const;
  void setStatePrefsId(const PrefsId& prefsId) { statePrefsId = prefsId; }
};
