#pragma once
// Prints the run report line (RunReport) at the end of every run: it listens to the game
// manager's exit, cancel and immediate-restart actions, whichever manager the loaded scenes
// have, and counts a run's frames from the frame it saw the run start. An exit reports the
// run's results; a cancelled or restarted run writes none, so its report shows what the run's
// pick-up counters and pet hold at its end.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/RunReport.h"
#include "gameplay/core/GameplayResults.h"

class GameManagerBase;

class RunReporter final : public engine::EngineModule {
public:
  // `sink` gets each report line (without the newline).
  explicit RunReporter(std::function<void(const std::string&)> sink);
  RunReporter(const RunReporter&) = delete;
  RunReporter& operator=(const RunReporter&) = delete;

  void endFrame() override;

  // The report of the last run that ended, if any.
  const std::optional<RunReport>& lastReport() const { return _last; }
  // Runs reported so far.
  int reportCount() const { return _count; }

private:
  void hook(GameManagerBase* manager);
  void unhook();
  enum class End { Exit, Cancel, Restart };
  void report(End end);
  void print(RunReport report);
  static std::string activeLevelId();
  // What the running run has collected so far, under the keys its exit would write.
  static GameplayResults collectedSoFar();

  std::function<void(const std::string&)> _sink;
  engine::Ref<GameManagerBase> _manager;
  engine::Subscription _exitListener;
  engine::Subscription _cancelListener;
  engine::Subscription _restartListener;
  // A restarted run's report, printed at the end of the frame unless the restart could not
  // start and the run was left through its exit (which reports it) instead.
  std::optional<RunReport> _restarted;
  int64_t _runStartFrame = -1;  // frame the current run was first seen in; -1 outside a run
  std::string _runLevel;        // id of the level active when the run was first seen
  std::optional<RunReport> _last;
  int _count = 0;
};
