/*
 * Searches the loaded scenes in load order and stops at the first match, so an earlier scene wins
 * over a later one. Also names objects, picks the object or component that fits a wanted type, and
 * looks up pointers in a from-to map.
 */
#include "engine/core/Find.h"

#include "engine/reflect/References.h"

namespace engine {

namespace {
// The first active object of the name, depth first. Only reads the tree, so it walks the
// children themselves rather than a snapshot of handles per object.
GameObject* findActive(GameObject* g, std::string_view name) {
  // An inactive object ends the search of its whole branch, since nothing below it can be active
  // in the hierarchy.
  if (!g->activeInHierarchy()) return nullptr;
  if (g->name() == name) return g;
  for (size_t i = 0; i < g->childCount(); ++i)
    if (GameObject* found = findActive(g->child(i), name)) return found;
  return nullptr;
}
}  // namespace

GameObject* findObject(std::string_view nameOrPath) {
  // One slash anywhere makes the text a path, so an object whose own name holds a slash is not
  // matched by name here.
  if (nameOrPath.find('/') != std::string_view::npos) {
    for (size_t s = 0; s < SceneManager::sceneCount(); ++s)
      if (GameObject* g = SceneManager::getSceneAt(s)->find(nameOrPath)) return g;
    return nullptr;
  }
  for (size_t s = 0; s < SceneManager::sceneCount(); ++s)
    for (GameObject* root : SceneManager::getSceneAt(s)->rootObjects())
      if (GameObject* found = findActive(root, nameOrPath)) return found;
  return nullptr;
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

Object* pickFromSceneObject(Object* sceneObject, std::string_view typeName, const std::function<bool(Object*)>& accepts) {
  auto* g = dynamic_cast<GameObject*>(sceneObject);
  if (!g) return nullptr;
  if (typeName.empty() || typeName == "GameObject")
    if (accepts(g)) return g;
  for (auto& c : g->components()) {
    if (!typeName.empty()) {
      bool named = false;
      // Walks up the base types, so asking for a base class also takes a component derived from
      // it.
      for (const TypeInfo* t = &c->type(); t && !named; t = t->base()) named = t->name() == typeName;
      if (!named) continue;
    }
    if (accepts(c.get())) return c.get();
  }
  return nullptr;
}

void RemapTable::add(const Object* from, Object* to) { _map[from] = to; }

Object* RemapTable::find(const Object* from) const {
  auto it = _map.find(from);
  // Null means either an unknown key or one that was added with a null target.
  return it == _map.end() ? nullptr : it->second;
}

}  // namespace engine
