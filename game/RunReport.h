#pragma once
// The one line the program prints to stdout at the end of each run, for scripts that drive
// headless runs: {"level": ID, "result": "success"|"failed"|"cancelled", "coins": N,
// "stars": N, "height": H, "frames": F}; an arcade run adds "score": N and "best": N (the
// record after the run, when there is one).
#include <cstdint>
#include <optional>
#include <string>

class GameplayResults;

enum class RunResult { Success, Failed, Cancelled };

struct RunReport {
  std::string level;                     // the active level's id (empty: no level, written as null)
  RunResult result = RunResult::Failed;  // how the run ended
  int coins = 0;                         // coins picked up in the run
  int stars = 0;                         // stars picked up in the run
  float height = 0;                      // greatest height the pet reached, world units
  int64_t frames = 0;                    // frames from the run's start to its end
  std::optional<int> score;              // the arcade score (arcade runs only)
  std::optional<int> best;               // the arcade record after the run

  // The report of a run from its results record: a cancel is "cancelled" whatever the record
  // says; otherwise "success" only when the success key is set.
  static RunReport fromResults(const GameplayResults& results, bool cancelled, std::string level, int64_t frames);
  static const char* resultName(RunResult result);
  // The compact JSON object on one line, without the newline; the height to the centimetre.
  std::string toJSONLine() const;
};
