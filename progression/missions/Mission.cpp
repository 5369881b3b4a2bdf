/*
 * Decides whether a mission's conditions hold and keeps the mission's state in a stored JSON
 * object, keyed by id. hasNowBeenCompleted asks the conditions in turn, and each looks for its
 * value in the results, then the play statistics, then the session clock, raising its completion
 * on the way. A positive answer changes no state by itself; the caller follows it with setState or
 * giveReward. The state is read from the store on each call, so missions with the same id and
 * store agree.
 */
#include "progression/missions/Mission.h"

#include <algorithm>
#include <cmath>

#include "contracts/PlayStatistics.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONParamizerStatic.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

TW_REGISTER(MissionCondition) {
  r.field("key", &MissionCondition::key).transfer();
  r.field("condition", &MissionCondition::condition).transfer();
  r.field("value", &MissionCondition::value).transfer();
}
TW_TRANSFERRABLE(MissionCondition);

TW_REGISTER(Mission) {
  r.field("id", &Mission::id).transfer();
  r.field("title", &Mission::title).transfer();
  r.field("description", &Mission::description).transfer();
  r.field("icon", &Mission::icon).transfer();
  r.field("conditions", &Mission::conditions).transfer();
  r.field("reward", &Mission::reward).transfer();
  r.field("skipPrice", &Mission::skipPrice).transfer();
  r.field("level", &Mission::level).transfer();
  r.field("scene", &Mission::scene).transfer();
  r.field("statePrefsId", &Mission::statePrefsId);
}
TW_TRANSFERRABLE(Mission);

namespace {
constexpr const char* sessionRealtimeKey = "session_realtime";
}

bool MissionCondition::isMet(const JSONParamizerStatic* results) {
  // A key holding JSON null has no value.
  JSONNode found = results ? results->json.get(key) : JSONNode();
  bool inResults = found && !found.isNull();
  if (results) {
    // These two ask only whether the results hold a value for the key, so the target and the
    // completion play no part.
    if (condition == "==null") return !inResults;
    if (condition == "!=null") return inResults;
  }
  // The results win over a statistic of the same name, which is looked up only when they lack the
  // key.
  contracts::PlayStatistics* stats = inResults ? nullptr : contracts::recordedPlayStatistics();
  std::optional<float> stat = stats ? stats->customStat(key) : std::nullopt;
  float v = 0;
  if (inResults) {
    // A value that is not a number counts as 0, so against a target of 5 it fails ">=" but passes
    // "<=".
    v = found.isNumber() ? float(found.floatValue()) : 0.0f;
  } else if (stat) {
    v = *stat;
  } else if (key == sessionRealtimeKey) {
    v = float(Time::realtimeSinceStartup());
  } else {
    // A key found nowhere fails the condition whatever the operator, even "<", and leaves
    // completion as it was.
    return false;
  }
  // 0 / 0 says nothing about progress and leaves the fraction as it was.
  float fraction = v / value;
  // With a target of 200, a value of 50 gives 0.25, a later 30 leaves it at 0.25, and 500 is
  // capped at 1. Completion starts at 0, so a negative fraction never shows.
  if (!std::isnan(fraction)) completion = std::max(completion, std::min(1.0f, fraction));

  // Floats are compared exactly, which is dependable for whole numbers up to 16777216; beyond
  // that, neighbouring numbers can become the same float.
  if (condition == "==" || condition == "=") return v == value;
  if (condition == ">=") return v >= value;
  if (condition == "<=") return v <= value;
  if (condition == ">") return v > value;
  if (condition == "<") return v < value;
  Log::error(cat("Mission System: Invalid condition '", condition, "', please change"));
  return false;
}

bool Mission::_hasReward() const { return reward._commodity() && reward.amount > 0; }

// A negative price would pay the player for skipping.
bool Mission::_hasSkipPrice() const { return skipPrice._commodity() && skipPrice.amount > 0; }

Mission::State Mission::getState() const {
  if (!statePrefsId._targetBundle()) return State::OPEN;
  JSONNode stored = statePrefsId.getJSONObject();
  JSONNode state = stored.isObject() ? stored.get(id) : JSONNode();
  if (!state) return State::OPEN;
  // Anything but a number becomes -1, which the range test below turns into OPEN with a log entry.
  int64_t n = state.isNumber() ? state.intValue() : -1;
  if (n < int64_t(State::OPEN) || n > int64_t(State::REWARDED) || !std::isfinite(state.floatValue())) {
    Log::error(cat("Mission: stored state of ", id, " is no state (", state.toJSON(), "); read as open"));
    return State::OPEN;
  }
  return State(n);
}

void Mission::setState(State state) {
  if (!statePrefsId._targetBundle()) {
    Log::error(cat("Mission: no state store set for ", id, "; its state stays open"));
    return;
  }
  JSONNode stored = statePrefsId.getOrCreateJSONObject();
  // A stored value of another type is left untouched, and the new state is then not written.
  if (!stored.isObject()) return;
  stored.set(id, JSONNode(int(state)));
  statePrefsId.setAsChanged();
}

bool Mission::isCompleted() const {
  State s = getState();
  return s == State::COMPLETED || s == State::REWARDED;
}

bool Mission::isCompletedButNotRewarded() const { return getState() == State::COMPLETED; }

bool Mission::hasNowBeenCompleted(const JSONParamizerStatic* results) {
  // Stopping at the first failure also means the conditions after it keep their old completion for
  // this round.
  for (MissionCondition& c : conditions)
    if (!c.isMet(results)) return false;
  return true;
}

// The present state is not tested, so each call adds the reward again. Callers check first:
// completion requires a mission not yet completed, and a claim requires COMPLETED.
void Mission::giveReward() {
  if (_hasReward()) reward.addToTarget(true, false);
  setState(State::REWARDED);
}

float Mission::getCompletionPercentage() const {
  // front() needs a non-empty list, which the exactly-one test ensures; with no conditions or
  // several the result is 0.
  return hasCompletionPercentage() ? conditions.front().getCompletionPercentage() : 0.0f;
}
