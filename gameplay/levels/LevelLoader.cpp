/*
 * Runs the scene load that brings a level in and reports the result through one stored callback.
 * LoadLevel sets up the music and the loading dialog, then starts loadRoutine, while CheckProgress
 * repeats beside it and feeds the slider. When the scene operation ends, the routine goes through
 * completeById to LoadComplete, which frees the loader and calls back. The shared _asyncLoading is
 * both the source of the progress and the sign that a load is running.
 */
#include "gameplay/levels/LevelLoader.h"

#include "audio/MusicManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"
#include "services/Analytics.h"
#include "ui/InGameNotificator.h"
#include "ui/UIScreenSystem.h"

using engine::Log;
using engine::cat;

TW_REGISTER(LevelLoader) {
  r.field("loadingDialogRoot", &LevelLoader::loadingDialogRoot);
  r.field("loadingProgressionDisplay", &LevelLoader::loadingProgressionDisplay);
  r.field("progressCheckingTime", &LevelLoader::progressCheckingTime);
  r.field("setLoadedLevelsToActive", &LevelLoader::setLoadedLevelsToActive);
  r.field("levelLoadingMusic", &LevelLoader::levelLoadingMusic);
  r.field("skipReloadOfSameLevel", &LevelLoader::skipReloadOfSameLevel);
  r.method("CheckProgress", &LevelLoader::CheckProgress);
  r.method("hideLoadingDialogRoot", &LevelLoader::hideLoadingDialogRoot);
}

bool LevelLoader::CheckIfLevelCurrentlyLoaded(const Level* level) const {
  LevelManager* manager = LevelManager::i();
  Level* active = manager ? manager->ActiveLevel() : nullptr;
  return active && level && active->Scene() == level->Scene();
}

// The callback is not called for a null level or for a request ignored because a load is running.
void LevelLoader::LoadLevel(Level* level, Callback callback) {
  if (!level) {
    Log::error("LevelLoader: no level to load");
    return;
  }
  if (Analytics::hasInstance()) Analytics::i()->customEvent("LoadLevel", "level", level->Id());
  std::string scene = level->Scene().value_or("");
  bool hasScene = !scene.empty();
  // On this path the callback runs before LoadLevel returns, so a caller must have its own state
  // ready before the call.
  if (skipReloadOfSameLevel && CheckIfLevelCurrentlyLoaded(level)) {
    LevelManager* manager = LevelManager::i();
    std::string current = manager && manager->ActiveLevel() ? manager->ActiveLevel()->Scene().value_or("") : "";
    Log::info(cat("LevelLoader: Skipped load of '", scene, "', current level is '", current, "'"));
    if (callback) callback(level, hasScene);
    return;
  }
  if (_asyncLoading) {
    Log::warning(cat("LevelLoader: a scene load is in progress; the load of '", scene, "' is ignored"));
    return;
  }
  // Calling an empty std::function throws, so a missing callback is replaced by one that does
  // nothing.
  _loadResultCallback = callback ? std::move(callback) : Callback([](Level*, bool) {});
  if (!levelLoadingMusic.empty() && MusicManager::hasInstance()) MusicManager::i()->playOnly(levelLoadingMusic);
  if (UIScreenSystem::hasInstance()) UIScreenSystem::i()->hideActiveScreen();
  if (InGameNotificator::hasInstance()) InGameNotificator::i()->setOkToshow(false);
  if (engine::GameObject* dialog = loadingDialogRoot.get()) dialog->setActive(true);
  setProgress(0.0f);
  ++_generation;
  startCoroutine(loadRoutine(level->Id(), scene, _generation));
  invokeRepeating("CheckProgress", progressCheckingTime, progressCheckingTime);
}

// The strings are taken by value because the coroutine outlives LoadLevel, whose local scene name
// is gone after the first suspension.
engine::Routine LevelLoader::loadRoutine(std::string levelId, std::string scene, int generation) {
  co_await engine::WaitFrames{1};
  _asyncLoading = engine::SceneManager::loadSceneAsync(scene, engine::LoadSceneMode::Additive);
  std::shared_ptr<engine::SceneLoadOperation> op = _asyncLoading;
  co_await op;
  if (op->failed) Log::error(cat("LevelLoader: could not load level scene '", scene, "': ", op->error));
  // A level without a scene name counts as not loaded, even when the operation itself reports no
  // failure.
  _lastLoadOk = !op->failed && !scene.empty();
  // The callback runs in here, before the loaded scene becomes the active scene and before the
  // dialog is hidden.
  completeById(levelId);
  if (setLoadedLevelsToActive)
    if (engine::Scene* loaded = engine::SceneManager::getSceneByName(scene)) engine::SceneManager::setActiveScene(loaded);
  co_await engine::WaitFrames{3};
  // If the callback of load 1 starts load 2, _generation is 2 when routine 1 gets here, so 1 != 2
  // and the dialog stays up for load 2.
  if (generation == _generation) hideLoadingDialogRoot();
}

// Ends its own repetition as soon as the manager is not in LevelLoading or the operation is
// missing or done; LoadComplete then sets the final 1.0.
void LevelLoader::CheckProgress() {
  LevelManager* manager = LevelManager::i();
  bool loading = manager && manager->State() == LevelManager::LoadState::LevelLoading;
  if (loading && _asyncLoading && !_asyncLoading->isDone()) {
    setProgress(_asyncLoading->progress());
    return;
  }
  cancelInvoke();
}

void LevelLoader::LoadComplete(Level* level) {
  cancelInvoke();
  setProgress(1.0f);
  // Released before the callback, because a load started from the callback would otherwise be
  // ignored as a second one.
  _asyncLoading.reset();
  // Copied: the callback may start the next load, which replaces the stored one.
  Callback callback = _loadResultCallback;
  callback(level, _lastLoadOk);
}

void LevelLoader::completeById(const std::string& levelId) {
  LevelManager* manager = LevelManager::i();
  Level* level = manager ? manager->GetLevelForId(levelId) : nullptr;
  if (!level) {
    Log::warning(cat("LevelLoader: level '", levelId, "' left the level list while its scene loaded"));
    _lastLoadOk = false;
  }
  // Also called with a null level, so that the loader becomes free and the caller still hears of
  // the failure.
  LoadComplete(level);
}

void LevelLoader::hideLoadingDialogRoot() {
  if (engine::GameObject* dialog = loadingDialogRoot.get()) dialog->setActive(false);
}

void LevelLoader::setProgress(float progress) {
  if (engine::Slider* slider = loadingProgressionDisplay.get()) slider->setValue(progress);
}
