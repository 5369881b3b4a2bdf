/*
 * Keeps the list of loaded scenes, tracks the active one by handle and carries queued loads and
 * unloads from frame to frame. A load builds its objects first, from a preload or the file, and
 * only then hands them to addLoaded(), so a bad file leaves the loaded scenes alone. loadScene()
 * does both steps in one call, while processPending() spreads them over two passes. Everything
 * shares one SceneState, and callbacks may change it in the middle of a pass, so the load and
 * unload queues are moved out before they are walked.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

namespace {
struct PendingLoad {
  std::shared_ptr<SceneLoadOperation> op;
  std::optional<BuiltObjects> built;
  // 0 until the objects are built, 1 while they wait for the pass that attaches them.
  int stage = 0;
};
// A scene read and built ahead of its load (the one a splash leads to).
struct PreloadedScene {
  std::string name;
  std::optional<IncrementalBuild> build;  // once its file has been read
};
struct PendingUnload {
  std::shared_ptr<AsyncOperation> op;
  // A handle instead of a pointer, since the scene may be unloaded by other means before its turn;
  // the handle then finds nothing.
  int handle;
};

struct SceneState {
  std::vector<std::string> buildScenes;
  std::vector<std::unique_ptr<Scene>> loaded;
  // 0 stands for no active scene, as handles start at 1.
  int activeHandle = 0;
  std::vector<PendingLoad> loads;
  std::vector<PendingUnload> unloads;
  std::vector<PreloadedScene> preloaded;
  Event<Scene*> loadedEvent;
  Event<Scene*> unloadingEvent;
  Event<const SceneLoadOperation&> loadFailedEvent;
};

SceneState& state() {
  static SceneState s;
  return s;
}

std::string fileOf(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }

Scene* byHandle(int handle) {
  for (auto& s : state().loaded)
    if (s->handle() == handle) return s.get();
  return nullptr;
}

Scene* addLoaded(std::string name, BuiltObjects built, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) SceneManager::unloadAll();
  SceneState& s = state();
  int index = SceneManager::buildIndexOf(name);
  s.loaded.push_back(std::make_unique<Scene>(std::move(name), index));
  Scene* scene = s.loaded.back().get();
  // Set before the objects are attached, so that in Single mode whatever their code creates while
  // waking goes into this scene. An additive load takes over only when there is no active scene.
  if (mode == LoadSceneMode::Single || !byHandle(s.activeHandle)) s.activeHandle = scene->handle();
  SceneBuilder::attach(scene, std::move(built));
  s.loadedEvent.invoke(scene);
  return scene;
}

// Objects a preloaded scene builds each frame: a small share of a frame, so that a splash
// animation keeps its pace.
constexpr int kPreloadObjectsPerFrame = 24;

std::vector<PreloadedScene>::iterator preloadOf(std::string_view name) {
  auto& p = state().preloaded;
  return std::find_if(p.begin(), p.end(), [name](const PreloadedScene& s) { return s.name == name; });
}

// Its objects built, from what preloadScene has built of it so far or from its file.
std::optional<BuiltObjects> buildScene(std::string_view name, std::string& error) {
  auto& p = state().preloaded;
  if (auto it = preloadOf(name); it != p.end()) {
    std::optional<IncrementalBuild> build = std::move(it->build);
    p.erase(it);
    // A preload serves one load and has left the list by now. Without a build, advancePreloads()
    // has not got to it yet, and buildFile() below does the whole work.
    if (build) return build->finish(error);
  }
  return SceneBuilder::buildFile(fileOf(name), error);
}

void advancePreloads() {
  auto& p = state().preloaded;
  for (auto it = p.begin(); it != p.end();) {
    if (!it->build) {
      // Starts in the frame after the preload, waiting for the file if it is still being read,
      // so that what each frame builds never depends on the machine's speed.
      std::string file = fileOf(it->name);
      std::string error;
      auto doc = SceneBuilder::readJSON(file, error);
      if (!doc) {
        it = p.erase(it);  // its load reads it again and names the fault
        continue;
      }
      it->build.emplace(*doc, file);
    }
    // At 24 a frame, a scene of 100 objects takes five passes; a load that comes earlier has
    // finish() build the rest.
    it->build->advanceAhead(kPreloadObjectsPerFrame);
    ++it;
  }
}

std::optional<std::string> nameOfIndex(int index) {
  auto& b = state().buildScenes;
  if (index < 0 || size_t(index) >= b.size()) {
    Log::error(cat("SceneManager: no scene with build index ", index));
    return std::nullopt;
  }
  return b[size_t(index)];
}
}  // namespace

void SceneManager::setBuildScenes(std::vector<std::string> names) { state().buildScenes = std::move(names); }
const std::vector<std::string>& SceneManager::buildScenes() { return state().buildScenes; }

int SceneManager::buildIndexOf(std::string_view name) {
  auto& b = state().buildScenes;
  auto it = std::find(b.begin(), b.end(), name);
  return it == b.end() ? -1 : int(it - b.begin());
}

void SceneManager::preloadScene(std::string_view name) {
  auto& p = state().preloaded;
  if (preloadOf(name) != p.end()) return;
  SceneBuilder::preload(fileOf(name));
  p.push_back(PreloadedScene{std::string(name), std::nullopt});
}

void SceneManager::discardPreloaded() {
  state().preloaded.clear();
  SceneBuilder::clearCache();
}

bool SceneManager::loadScene(std::string_view name, LoadSceneMode mode) {
  // The loaded objects wake at once, which takes an engine.
  if (!Engine::exists()) {
    Engine::reportMissing(cat("SceneManager: cannot load scene ", name));
    return false;
  }
  std::string error;
  auto built = buildScene(name, error);
  if (!built) {
    Log::error(cat("SceneManager: cannot load scene ", name, ":\n", error));
    // Listeners get the same kind of operation whether the failed load was immediate or
    // asynchronous. This one lives on the stack, so they may read it only during the call.
    SceneLoadOperation failure;
    failure.sceneName = name;
    failure.mode = mode;
    failure.failed = true;
    failure.error = std::move(error);
    failure.finish();
    state().loadFailedEvent.invoke(failure);
    return false;
  }
  addLoaded(std::string(name), std::move(*built), mode);
  return true;
}

bool SceneManager::loadScene(int buildIndex, LoadSceneMode mode) {
  auto name = nameOfIndex(buildIndex);
  return name && loadScene(*name, mode);
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(std::string_view name, LoadSceneMode mode) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName = name;
  op->mode = mode;
  state().loads.push_back(PendingLoad{op, std::nullopt, 0});
  return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(int buildIndex, LoadSceneMode mode) {
  auto name = nameOfIndex(buildIndex);
  if (name) return loadSceneAsync(*name, mode);
  auto op = std::make_shared<SceneLoadOperation>();
  op->failed = true;
  op->error = cat("no scene with build index ", buildIndex);
  // Finished at once, so a routine that awaits it goes on instead of waiting for a load that was
  // never queued.
  op->finish();
  return op;
}

// Announces the unload while the objects still exist, destroys them, then frees the scene, so the
// pointer is dead once this returns true.
bool SceneManager::unloadScene(Scene* scene) {
  SceneState& s = state();
  if (!isLoaded(scene)) return false;
  s.unloadingEvent.invoke(scene);
  // rootObjects() gives a copy, so changes to the scene's own list during the destruction do not
  // disturb the loop.
  for (GameObject* root : scene->rootObjects()) Object::destroyImmediate(root);
  scene->_loaded = false;
  int handle = scene->handle();
  std::erase_if(s.loaded, [handle](auto& p) { return p->handle() == handle; });
  // Of the scenes left, the one loaded first takes over, or none when the list is empty.
  if (s.activeHandle == handle) s.activeHandle = s.loaded.empty() ? 0 : s.loaded.front()->handle();
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::unloadSceneAsync(Scene* scene) {
  auto op = std::make_shared<AsyncOperation>();
  if (!isLoaded(scene)) {
    op->finish();
    return op;
  }
  state().unloads.push_back(PendingUnload{op, scene->handle()});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::unloadSceneAsync(std::string_view name) {
  return unloadSceneAsync(getSceneByName(name));
}

// Raises no sceneLoaded() event, and the new scene becomes active only when there is no active
// one.
Scene* SceneManager::createScene(std::string name) {
  SceneState& s = state();
  s.loaded.push_back(std::make_unique<Scene>(std::move(name), -1));
  Scene* scene = s.loaded.back().get();
  if (!byHandle(s.activeHandle)) s.activeHandle = scene->handle();
  return scene;
}

Scene* SceneManager::activeScene() { return byHandle(state().activeHandle); }

bool SceneManager::setActiveScene(Scene* scene) {
  if (!isLoaded(scene)) return false;
  state().activeHandle = scene->handle();
  return true;
}

size_t SceneManager::sceneCount() { return state().loaded.size(); }
Scene* SceneManager::getSceneAt(size_t index) {
  return index < state().loaded.size() ? state().loaded[index].get() : nullptr;
}

Scene* SceneManager::getSceneByName(std::string_view name) {
  for (auto& s : state().loaded)
    if (s->name() == name) return s.get();
  return nullptr;
}

Scene* SceneManager::getSceneByBuildIndex(int index) {
  for (auto& s : state().loaded)
    if (s->buildIndex() == index) return s.get();
  return nullptr;
}

// Compares addresses without reading through the argument, so null or a pointer to a scene already
// freed may be asked about.
bool SceneManager::isLoaded(const Scene* scene) {
  if (!scene) return false;
  for (auto& s : state().loaded)
    if (s.get() == scene) return true;
  return false;
}

Event<Scene*>& SceneManager::sceneLoaded() { return state().loadedEvent; }
Event<Scene*>& SceneManager::sceneUnloading() { return state().unloadingEvent; }
Event<const SceneLoadOperation&>& SceneManager::sceneLoadFailed() { return state().loadFailedEvent; }

void SceneManager::processPending() {
  SceneState& s = state();
  // Loads queued during this pass wait for the next frame.
  std::vector<PendingLoad> loads = std::move(s.loads);
  // A moved-from vector has no promised contents, so it is emptied explicitly before callbacks add
  // to it.
  s.loads.clear();
  std::vector<PendingLoad> keep;
  for (auto& p : loads) {
    if (p.stage == 0) {
      std::string error;
      p.built = buildScene(p.op->sceneName, error);
      if (!p.built) {
        Log::error(cat("SceneManager: cannot load scene ", p.op->sceneName, ":\n", error));
        p.op->failed = true;
        p.op->error = error;
        p.op->finish();
        s.loadFailedEvent.invoke(*p.op);
        continue;
      }
      p.stage = 1;
      // The built objects wait in no scene until the next pass; 0.9 leaves the last part of the
      // progress for that step.
      p.op->setProgress(0.9f);
      keep.push_back(std::move(p));
    } else {
      // The sceneLoaded() listeners run inside addLoaded(), before the operation has its scene or
      // is finished.
      p.op->scene = addLoaded(p.op->sceneName, std::move(*p.built), p.op->mode);
      p.op->finish();
    }
  }
  for (auto& k : keep) s.loads.push_back(std::move(k));
  advancePreloads();

  std::vector<PendingUnload> unloads = std::move(s.unloads);
  s.unloads.clear();
  for (auto& u : unloads) {
    // A scene already gone gives null, which unloadScene() refuses; the operation is finished all
    // the same.
    unloadScene(byHandle(u.handle));
    u.op->finish();
  }
}

// Forgets the queues without finishing their operations or raising events.
void SceneManager::discardPending() {
  state().loads.clear();
  state().unloads.clear();
  state().preloaded.clear();
}

// Takes the last scene each time and checks again, so a scene that a listener creates meanwhile
// goes too.
void SceneManager::unloadAll() {
  SceneState& s = state();
  while (!s.loaded.empty()) unloadScene(s.loaded.back().get());
  s.activeHandle = 0;
}

}  // namespace engine
