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
  out.reserve(_roots.size());
  for (auto& r : _roots) out.push_back(r.get());
  return out;
}

GameObject* Scene::find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : _roots) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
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
  if (p->activeSelf()) Engine::current().lifecycle().activate(p);
  return p;
}

void Scene::addRoot(std::unique_ptr<GameObject> o, int index) {
  o->_parent = nullptr;
  o->setSceneRecursive(this);
  o->transform()->markDirty();
  if (index < 0 || size_t(index) >= _roots.size()) _roots.push_back(std::move(o));
  else _roots.insert(_roots.begin() + index, std::move(o));
}

std::unique_ptr<GameObject> Scene::takeRoot(GameObject* o) {
  auto it = std::find_if(_roots.begin(), _roots.end(), [o](auto& r) { return r.get() == o; });
  if (it == _roots.end()) return nullptr;
  std::unique_ptr<GameObject> p = std::move(*it);
  _roots.erase(it);
  return p;
}

}  // namespace engine
