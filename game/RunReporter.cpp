#include "game/RunReporter.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/levels/LevelManager.h"

using engine::cat;

RunReporter::RunReporter(std::function<void(const std::string&)> sink) : _sink(std::move(sink)) {}

void RunReporter::endFrame() {
  GameManagerBase* manager = GameManagerBase::i();
  if (manager != _manager.get()) hook(manager);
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
  _exitListener = manager->exitGameplayActions.addListener([this] { report(false); });
  _cancelListener = manager->cancelGameplayActions.addListener([this] { report(true); });
}

void RunReporter::unhook() {
  _exitListener.reset();
  _cancelListener.reset();
  _manager.reset();
}

void RunReporter::report(bool cancelled) {
  GameManagerBase* manager = _manager.get();
  if (!manager) return;
  // The level the run was played on: the scene's exit actions may already be loading the next.
  std::string level = _runLevel.empty() ? activeLevelId() : _runLevel;
  _runLevel.clear();
  int64_t frames = _runStartFrame < 0 ? 0 : engine::Time::frameCount() - _runStartFrame;
  _runStartFrame = -1;
  _last = RunReport::fromResults(manager->gameplayResults, cancelled, std::move(level), frames);
  ++_count;
  std::string line = _last->toJSONLine();
  engine::Log::info(cat("RunReporter: ", line));
  if (_sink) _sink(line);
}
