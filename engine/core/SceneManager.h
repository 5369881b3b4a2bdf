#pragma once
// Loading and unloading scenes, by name or build index, replacing the loaded ones or
// additively, at once or as an asynchronous operation that routines wait on.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Event.h"

namespace engine {

class Scene;
class GameObject;

enum class LoadSceneMode { Single, Additive };

// An asynchronous scene load; `scene` is set when it is done and succeeded.
class SceneLoadOperation : public AsyncOperation {
public:
  std::string sceneName;
  LoadSceneMode mode = LoadSceneMode::Single;
  Scene* scene = nullptr;
  bool failed = false;
  std::string error;  // why it failed
};

class SceneManager {
public:
  // The scenes of the build, in order; index 0 is the boot scene.
  static void setBuildScenes(std::vector<std::string> names);
  static const std::vector<std::string>& buildScenes();
  static int buildIndexOf(std::string_view name);

  // Loads now. Single mode first unloads every loaded scene. False (with an error log) when
  // the scene file is missing or bad, or no engine exists; nothing of it is then loaded.
  static bool loadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static bool loadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Gets a load to come (the one after a splash) ready: reads and parses the scene's file on
  // another thread, then builds a few of its objects each frame, not yet awake and in no
  // scene. Its load then only finishes the build and wakes them; the result is the same
  // with or without this.
  static void preloadScene(std::string_view name);
  // Drops what preloadScene has read and built.
  static void discardPreloaded();
  // Loads over the next frames: the file is read in the next frame, the objects come alive in
  // the one after. Progress goes from 0 to 1.
  static std::shared_ptr<SceneLoadOperation> loadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<SceneLoadOperation> loadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys the scene's objects now and forgets it. False for a scene that is not loaded.
  static bool unloadScene(Scene* scene);
  // Unloads in the next frame.
  static std::shared_ptr<AsyncOperation> unloadSceneAsync(Scene* scene);
  static std::shared_ptr<AsyncOperation> unloadSceneAsync(std::string_view name);

  // A new empty scene, loaded additively.
  static Scene* createScene(std::string name);
  // New objects made by code go into the active scene.
  static Scene* activeScene();
  static bool setActiveScene(Scene* scene);
  static size_t sceneCount();
  static Scene* getSceneAt(size_t index);
  static Scene* getSceneByName(std::string_view name);
  static Scene* getSceneByBuildIndex(int index);
  // Whether the scene is still loaded (scenes are compared by handle).
  static bool isLoaded(const Scene* scene);

  // Raised after a scene has loaded and its objects are awake, and before one unloads.
  static Event<Scene*>& sceneLoaded();
  static Event<Scene*>& sceneUnloading();
  // Raised when a load fails (the file is missing or bad), at once or asynchronously, with
  // the scene's name, mode and the error; the scenes loaded before stay as they were.
  static Event<const SceneLoadOperation&>& sceneLoadFailed();

  // Frame loop use: advances the pending asynchronous loads and unloads, and the preloads.
  static void processPending();
  // Unloads everything (shutdown and tests).
  static void unloadAll();
  // Drops loads, unloads and preloads not yet done (shutdown).
  static void discardPending();
};

}  // namespace engine
