#pragma once
// Lookup across the loaded scenes, in load order, each scene's objects depth first.
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

// A name gives the first active object with that name; a text with '/' is a path of names
// from the top of a scene ("/Level", "Level/Goal").
GameObject* findObject(std::string_view nameOrPath);

// Visits every object of the loaded scenes (inactive ones when asked).
template <class F>
void forEachSceneObject(bool includeInactive, F&& fn) {
  for (size_t s = 0; s < SceneManager::sceneCount(); ++s) {
    Scene* scene = SceneManager::getSceneAt(s);
    for (GameObject* root : scene->rootObjects()) {
      root->visit([&](GameObject* g) {
        if (!includeInactive && !g->activeInHierarchy()) return false;
        fn(g);
        return true;
      });
    }
  }
}

template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  forEachSceneObject(includeInactive, [&](GameObject* g) {
    for (auto& c : g->components())
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
  });
  return out;
}

template <class T>
T* findObjectOfType(bool includeInactive = false) {
  for (size_t s = 0; s < SceneManager::sceneCount(); ++s)
    for (GameObject* root : SceneManager::getSceneAt(s)->rootObjects())
      if (T* p = root->getComponentInChildren<T>(includeInactive)) return p;
  return nullptr;
}

}  // namespace engine
