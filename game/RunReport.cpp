/*
 * Builds the report of one ended run from its results record and formats it as a compact JSON
 * line. fromResults() fills the struct, and toJSONLine() writes it, leaving out the arcade fields
 * that were not set.
 */
#include "RunReport.h"

#include <cmath>

#include "engine/json/JSON.h"
#include "gameplay/core/GameplayResults.h"

RunReport RunReport::fromResults(const GameplayResults& results, bool cancelled, std::string level, int64_t frames) {
  RunReport r;
  r.level = std::move(level);
  if (cancelled) r.result = RunResult::Cancelled;
  else r.result = results.getBool(GameplayResults::SUCCESS_KEY) ? RunResult::Success : RunResult::Failed;
  r.coins = results.getInt("pickedUpCoins");
  r.height = results.getFloat("height");
  r.stars = results.getInt("pickedUpStars");
  r.frames = frames;
  // The key's presence decides, so an arcade score of 0 is still reported.
  if (results.hasKey("arcadeScore")) r.score = results.getInt("arcadeScore");
  if (results.hasKey("arcadeBest")) r.best = results.getInt("arcadeBest");
  return r;
}

const char* RunReport::resultName(RunResult result) {
  switch (result) {
    case RunResult::Success: return "success";
    case RunResult::Failed: return "failed";
    case RunResult::Cancelled: return "cancelled";
  }
  // Reached only by a value outside the enumerators.
  return "failed";
}

// The height is rounded in hundredths as a double: 3.456 becomes 346, then 3.46.
std::string RunReport::toJSONLine() const {
  engine::JSONNode o = engine::JSONNode::object();
  o.set("level", level.empty() ? engine::JSONNode::null() : engine::JSONNode(level));
  o.set("result", resultName(result));
  o.set("coins", coins);
  o.set("stars", stars);
  // Float noise (3.2f is 3.2000000476...) would make equal runs print differently.
  o.set("height", std::round(double(height) * 100.0) / 100.0);
  o.set("frames", frames);
  if (score) o.set("score", *score);
  if (best) o.set("best", *best);
  return o.toJSON(0);
}
