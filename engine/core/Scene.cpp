/*
 * Keeps a scene's top-level objects in an ordered list that tolerates gaps. Each object remembers
 * its slot, so takeRoot() can usually find it without a search, and it leaves a null behind unless
 * the object was last. roots() closes the gaps and renumbers; code that walks _roots directly must
 * skip the nulls.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
int nextSceneHandle = 1;
}

Scene::Scene(std::string name, int buildIndex)
    : _name(std::move(name)), _buildIndex(buildIndex), _handle(nextSceneHandle++), _settings(JSONNode::object()) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  out.reserve(_roots.size() - _holes);
  for (auto& r : _roots)
    if (r) out.push_back(r.get());
  return out;
}

GameObject* Scene::find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : _roots) {
    if (!r || r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    // Names may repeat: when this root has no such child, the search goes on with the next root of
    // the same name.
    if (GameObject* g = r->findChild(path.substr(slash + 1))) return g;
  }
  return nullptr;
}

GameObject* Scene::adoptRoot(std::unique_ptr<GameObject> object) {
  if (!Engine::exists()) {
    Engine::reportMissing(cat("Scene: cannot take ", object ? object->name() : "an object", " into ", _name));
    return nullptr;
  }
  GameObject* p = object.get();
  addRoot(std::move(object));
  // Only after addRoot(), so that the object already has its scene when it wakes.
  if (p->activeSelf()) Engine::current().lifecycle().activate(p);
  return p;
}

void Scene::addRoot(std::unique_ptr<GameObject> o, int index) {
  o->_parent = nullptr;
  o->setSceneRecursive(this);
  o->transform()->markDirty();
  // A position counts real objects only, so roots() closes the holes before an insert; appending
  // with -1 skips that and leaves them.
  if (index < 0 || size_t(index) >= roots().size()) {
    o->_rootSlot = _roots.size();
    _roots.push_back(std::move(o));
  } else {
    _roots.insert(_roots.begin() + index, std::move(o));
    renumberRoots(size_t(index));
  }
}

std::unique_ptr<GameObject> Scene::takeRoot(GameObject* o) {
  size_t slot = o->_rootSlot;
  if (slot >= _roots.size() || _roots[slot].get() != o) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [o](auto& r) { return r.get() == o; });
    if (it == _roots.end()) return nullptr;
    slot = size_t(it - _roots.begin());
  }
  std::unique_ptr<GameObject> p = std::move(_roots[slot]);
  if (slot + 1 == _roots.size()) {
    _roots.pop_back();
  } else {
    ++_holes;
    // Closing waits until nulls are more than half: in a list of 10 slots the sixth one triggers
    // it, which keeps many removals cheap.
    if (_holes * 2 > _roots.size()) roots();
  }
  return p;
}

std::vector<std::unique_ptr<GameObject>>& Scene::roots() const {
  if (_holes > 0) {
    std::erase(_roots, nullptr);
    _holes = 0;
    renumberRoots(0);
  }
  return _roots;
}

void Scene::renumberRoots(size_t from) const {
  for (size_t i = from; i < _roots.size(); ++i) _roots[i]->_rootSlot = i;
}

}  // namespace engine
