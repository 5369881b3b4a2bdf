/*
 * Searches the loaded scenes one after the other and stops at the first match, and holds the
 * helpers that turn scene references into names and back. Loading finds a scene object by path and
 * then picks the object or one of its components by type; copying uses RemapTable to lead
 * references from originals to copies.
 */
#include "engine/core/Find.h"

#include "engine/reflect/References.h"

namespace engine {

// The path branch makes no active check of its own; the name branch skips an inactive object with
// everything below it.
GameObject* findObject(std::string_view nameOrPath) {
  if (nameOrPath.find('/') != std::string_view::npos) {
    for (size_t s = 0; s < SceneManager::sceneCount(); ++s)
      if (GameObject* g = SceneManager::getSceneAt(s)->find(nameOrPath)) return g;
    return nullptr;
  }
  GameObject* found = nullptr;
  for (size_t s = 0; s < SceneManager::sceneCount() && !found; ++s) {
    for (GameObject* root : SceneManager::getSceneAt(s)->rootObjects()) {
      root->visit([&](GameObject* g) {
        // Testing `found` here matters: returning false only skips children, and visit still goes
        // on to the siblings.
        if (found || !g->activeInHierarchy()) return false;
        if (g->name() == nameOrPath) found = g;
        return !found;
      });
      if (found) break;
    }
  }
  return found;
}

Object* findSceneObjectByPath(std::string_view path) {
  for (size_t s = 0; s < SceneManager::sceneCount(); ++s)
    if (GameObject* g = SceneManager::getSceneAt(s)->find(path)) return g;
  return nullptr;
}

Object* findSceneObjectByName(std::string_view name) { return findObject(name); }

std::string objectNameForReference(const Object* object) {
  if (auto* g = dynamic_cast<const GameObject*>(object)) return g->name();
  if (auto* c = dynamic_cast<const Component*>(object)) return c->name();
  return std::string();
}

// The object itself is offered first, then its components in order. A type name also matches
// through base classes, and an empty one leaves the choice to `accepts`.
Object* pickFromSceneObject(Object* sceneObject, std::string_view typeName, const std::function<bool(Object*)>& accepts) {
  auto* g = dynamic_cast<GameObject*>(sceneObject);
  if (!g) return nullptr;
  if (typeName.empty() || typeName == "GameObject")
    if (accepts(g)) return g;
  for (auto& c : g->components()) {
    if (!typeName.empty()) {
      bool named = false;
      for (const TypeInfo* t = &c->type(); t && !named; t = t->base()) named = t->name() == typeName;
      if (!named) continue;
    }
    if (accepts(c.get())) return c.get();
  }
  return nullptr;
}

// Adding the same original again replaces its earlier copy.
void RemapTable::add(const Object* from, Object* to) { _map[from] = to; }

Object* RemapTable::find(const Object* from) const {
  auto it = _map.find(from);
  return it == _map.end() ? nullptr : it->second;
}

}  // namespace engine
