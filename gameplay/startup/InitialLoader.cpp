/*
 * Counts its own updates and requests the next scene once. With loadOnFrame at 2 that is the third
 * update, because frame starts at 0 and rises after the test.
 */
#include "gameplay/startup/InitialLoader.h"

#include "engine/core/SceneManager.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(InitialLoader) {
  r.field("nextSceneName", &InitialLoader::nextSceneName);
  r.field("loadOnFrame", &InitialLoader::loadOnFrame);
  r.field("frame", &InitialLoader::frame).notScene();
  r.field("loaded", &InitialLoader::loaded).notScene();
}

void InitialLoader::update() {
  if (!loaded && frame >= loadOnFrame) {
    if (!nextSceneName.empty()) SceneManager::loadScene(nextSceneName, LoadSceneMode::Single);
    loaded = true;
  }
  ++frame;
}
