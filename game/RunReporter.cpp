#include "game/RunReporter.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "framework/data/JSONComponent.h"
#include "gameplay/arcade/ArcadeScore.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/core/GameplayComponents.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/pickups/PickupsGameplayComponent.h"
#include "gameplay/runner/CustomGameplayRunner.h"
#include "physics/character/CharacterMain.h"

using engine::cat;

RunReporter::RunReporter(std::function<void(const std::string&)> sink) : _sink(std::move(sink)) {}

void RunReporter::endFrame() {
  GameManagerBase* manager = GameManagerBase::i();
  if (manager != _manager.get()) hook(manager);
  if (_restarted) {
    print(std::move(*_restarted));
    _restarted.reset();
    _runStartFrame = -1;  // the new run started in this frame
  }
  if (!manager) return;
  if (manager->inGame && _runStartFrame < 0) {
    _runStartFrame = engine::Time::frameCount();
    _runLevel = activeLevelId();
  }
}

std::string RunReporter::activeLevelId() {
  if (LevelManager* levels = LevelManager::i())
    if (Level* active = levels->ActiveLevel()) return active->Id();
  return {};
}

void RunReporter::hook(GameManagerBase* manager) {
  unhook();
  _runStartFrame = -1;
  _runLevel.clear();
  if (!manager) return;
  _manager = engine::Ref<GameManagerBase>(manager);
  // The subscriptions end with the reporter, so the listeners can hold it directly.
  _exitListener = manager->exitGameplayActions.addListener([this] { report(End::Exit); });
  _cancelListener = manager->cancelGameplayActions.addListener([this] { report(End::Cancel); });
  _restartListener = manager->restartGameplayActions.addListener([this] { report(End::Restart); });
}

void RunReporter::unhook() {
  _exitListener.reset();
  _cancelListener.reset();
  _restartListener.reset();
  _restarted.reset();
  _manager.reset();
}

GameplayResults RunReporter::collectedSoFar() {
  GameplayResults collected;
  if (GameplayComponents* registry = GameplayComponents::i())
    for (const auto& ref : registry->components)
      if (auto* counter = dynamic_cast<PickupsGameplayComponent*>(ref.get()); counter && !counter->resultAmountKey.empty())
        collected.setInt(counter->resultAmountKey, counter->totalPickedUpAmount);
  if (CustomGameplayRunner* runner = CustomGameplayRunner::i())
    if (CharacterMain* pet = runner->player.get()) collected.setFloat("height", pet->maxHeight);
  if (ArcadeScore::hasInstance()) collected.setInt("arcadeScore", ArcadeScore::i()->currentTotalScore);
  return collected;
}

void RunReporter::report(End end) {
  GameManagerBase* manager = _manager.get();
  if (!manager) return;
  // The restart asked for did not start: the run is left through its exit, which reports it.
  if (end == End::Exit) _restarted.reset();
  // The level the run was played on: the scene's exit actions may already be loading the next.
  std::string level = _runLevel.empty() ? activeLevelId() : _runLevel;
  int64_t frames = _runStartFrame < 0 ? 0 : engine::Time::frameCount() - _runStartFrame;
  RunReport r = end == End::Exit
                    ? RunReport::fromResults(manager->gameplayResults, false, level, frames)
                    : RunReport::fromResults(collectedSoFar(), end == End::Cancel, level, frames);
  if (end == End::Restart) {
    // Held to the end of the frame; the run's start frame and level stay for an exit instead.
    _restarted = std::move(r);
    return;
  }
  _runLevel.clear();
  _runStartFrame = -1;
  print(std::move(r));
}

void RunReporter::print(RunReport report) {
  _last = std::move(report);
  ++_count;
  // What the run changed (a passed level, paid coins, the spent energy) is stored before the
  // line tells of it: a program stopped right after the line keeps what it reported.
  if (!JSONComponent::writeAllChanged())
    engine::Log::error("RunReporter: the run's results could not be saved before its report");
  std::string line = _last->toJSONLine();
  engine::Log::info(cat("RunReporter: ", line));
  if (_sink) _sink(line);
}
