#pragma once
// Loads a level scene additively: the loading music, the loading dialog and its progress
// display, the asynchronous load and the completion callback. A request for the scene that is
// already loaded ends at once in the callback when skipReloadOfSameLevel is set.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Slider.h"
#include "framework/core/Singleton.h"

class Level;

class LevelLoader : public SingletonBehaviour<LevelLoader> {
  TW_CLASS(LevelLoader, engine::Behaviour)
public:
  using Callback = std::function<void(Level*, bool)>;

  engine::Ref<engine::GameObject> loadingDialogRoot;          // shown while a level loads
  engine::Ref<engine::Slider> loadingProgressionDisplay;      // load progress from 0 to 1 (optional)
  float progressCheckingTime = 0.1f;                          // seconds between progress updates
  bool setLoadedLevelsToActive = true;                        // the loaded scene becomes the active scene
  std::string levelLoadingMusic = "LoadingMusic";             // track played alone while loading; empty: none
  bool skipReloadOfSameLevel = true;                          // a request for the loaded scene does not reload it

  // Loads the level's scene and calls back with (level, level has a scene name) when done.
  void LoadLevel(Level* level, Callback callback);
  // The level manager has an active level with this level's scene name.
  bool CheckIfLevelCurrentlyLoaded(const Level* level) const;
  // The repeating progress step.
  void CheckProgress();
  // The load routine's end: stops the progress updates and calls back.
  void LoadComplete(Level* level);
  void hideLoadingDialogRoot();
  // Whether a scene load is in progress.
  bool isLoading() const { return _asyncLoading != nullptr; }
  // The load in progress, or null.
  const std::shared_ptr<engine::SceneLoadOperation>& asyncLoading() const { return _asyncLoading; }

private:
  engine::Routine loadRoutine(std::string levelId, std::string scene, int generation);
  // The routine knows the level by id: the level list may have been rebuilt while the scene
  // loaded, so the level is looked up again (null and not ok once it is gone).
  void completeById(const std::string& levelId);
  void setProgress(float progress);

  std::shared_ptr<engine::SceneLoadOperation> _asyncLoading;
  Callback _loadResultCallback = [](Level*, bool) {};
  bool _lastLoadOk = true;  // the last scene load succeeded (and the level named a scene)
  int _generation = 0;  // counts loads, so an older routine leaves the newer load's dialog alone
};
