/*
 * Remembers the id of the last results record so that the same record handed in twice in a row is
 * counted once.
 */
#include "progression/hooks/TimedChallenges.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONParamizer.h"

TW_REGISTER(TimedChallenges) {
  r.field("debug", &TimedChallenges::debug);
  r.field("lastCheckedUniqueId", &TimedChallenges::lastCheckedUniqueId).notScene();
}

bool TimedChallenges::checkAllCompletions(const JSONParamizer& results, bool visible) {
  std::string id = results.getString("uniqueId", "");
  // A record without an id is never taken for a repeat.
  if (!id.empty() && id == lastCheckedUniqueId) {
    if (debug) engine::Log::info(engine::cat("TimedChallenges: skipped a repeated record ", id));
    return false;
  }
  // Only the latest id is kept, so the order A, B, A tests A twice.
  lastCheckedUniqueId = id;
  ++checkedRecords;
  if (debug)
    engine::Log::info(engine::cat("TimedChallenges: checked a run's results", visible ? " (visible)" : "",
                                  hasCurrentChallenges() ? "" : "; no challenge is current"));
  return true;
}
