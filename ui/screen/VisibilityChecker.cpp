/*
 * Gathers the components once from the active scene's root objects, then calls each one per frame
 * through references.
 */
#include "ui/screen/VisibilityChecker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(VisibilityChecker) {}

void VisibilityChecker::awake() {
  // Emptied before the scene is looked up, so with no active scene nothing is checked.
  checkedObjects.clear();
  Scene* scene = SceneManager::activeScene();
  if (!scene) return;
  for (GameObject* root : scene->rootObjects())
    for (EnableWhenVisible* e : root->getComponentsInChildren<EnableWhenVisible>(true))
      checkedObjects.emplace_back(e);
}

void VisibilityChecker::update() {
  // A reference that yields null is skipped but stays in the list.
  for (auto& ref : checkedObjects)
    if (EnableWhenVisible* e = ref.get()) e->CheckVisibility();
}
