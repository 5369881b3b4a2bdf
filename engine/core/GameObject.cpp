/*
 * Keeps the scene tree: who owns an object, where it sits among its siblings, and when its
 * behaviours are told. A parent owns its children and a scene its roots, so a change of parent
 * goes through detach, which hands over the owning pointer, and then into the new list. Changes of
 * shape bump one shared counter and call one listener. The lifecycle is called once the links are
 * in place, because awake and onEnable may look at the tree. Destruction runs the callbacks first,
 * then detaches and buries the object.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

namespace engine {

GameObject::GameObject(std::string name) : _name(std::move(name)) {
  // Attached before anything else can be, which keeps the transform first in the component list.
  // The object is not active yet, so no lifecycle call follows.
  _transform = static_cast<Transform*>(attach(std::make_unique<Transform>()));
}

GameObject::~GameObject() = default;

namespace {
GameObject::HierarchyListener hierarchyListener = nullptr;
uint64_t generation = 0;
void hierarchyChanged(GameObject* o) {
  ++generation;
  if (hierarchyListener) hierarchyListener(o);
}
}  // namespace

void GameObject::setHierarchyListener(HierarchyListener listener) { hierarchyListener = listener; }

uint64_t GameObject::structureGeneration() { return generation; }

// Bumps the counter without calling the listener; the lifecycle uses it for each flag it flips in
// a subtree.
void GameObject::structureChanged() { ++generation; }

GameObject* GameObject::create(std::string name, GameObject* parent) {
  if (!Engine::exists()) {
    Engine::reportMissing(cat("GameObject: cannot create ", name));
    return nullptr;
  }
  auto o = std::make_unique<GameObject>(std::move(name));
  GameObject* p = o.get();
  if (parent) {
    o->_parent = parent;
    // The scene is set before activation, so awake already finds scene() and parent() filled in.
    p->setSceneRecursive(parent->_scene);
    parent->_children.push_back(std::move(o));
    hierarchyChanged(p);
    // Under an inactive parent the object stays asleep until that parent is activated, which then
    // reaches it through the subtree walk.
    if (parent->_activeInHierarchy) Engine::current().lifecycle().activate(p);
    return p;
  }
  Scene* scene = SceneManager::activeScene();
  if (!scene) scene = SceneManager::createScene("Untitled");
  scene->addRoot(std::move(o));
  Engine::current().lifecycle().activate(p);
  return p;
}

void GameObject::setSceneRecursive(Scene* scene) {
  _scene = scene;
  for (auto& c : _children) c->setSceneRecursive(scene);
}

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::error(cat("GameObject: layer ", layer, " of ", _name, " is outside 0..31"));
    return;
  }
  _layer = layer;
}

void GameObject::setActive(bool active) {
  if (_activeSelf == active || _destroying) return;
  _activeSelf = active;
  hierarchyChanged(this);
  // Under an inactive parent only the flag is stored; it takes effect when the parent becomes
  // active.
  if (!parentActive()) return;
  if (active) Engine::current().lifecycle().activate(this);
  else Engine::current().lifecycle().deactivate(this);
}

std::unique_ptr<GameObject> GameObject::detach() {
  std::unique_ptr<GameObject> self;
  // The listener is told while the object is still linked, so it can still see the old parent.
  hierarchyChanged(this);
  if (_parent) {
    auto& kids = _parent->_children;
    auto it = std::find_if(kids.begin(), kids.end(), [this](auto& c) { return c.get() == this; });
    if (it != kids.end()) {
      self = std::move(*it);
      kids.erase(it);
    }
    _parent = nullptr;
  } else if (_scene) {
    self = _scene->takeRoot(this);
  }
  // Null when the object has neither parent nor scene; callers must check before using it.
  return self;
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
  if (parent == _parent && (parent || _scene)) return;
  // The walk starts at the new parent itself, so putting an object under itself is refused too.
  // Without this check the parent links would form a loop.
  for (GameObject* p = parent; p; p = p->_parent) {
    if (p == this) {
      Log::error(cat("GameObject: cannot put ", _name, " under its own descendant"));
      return;
    }
  }
  // World values depend on the current ancestors, so they are read before detach cuts the link.
  Vector3 pos = _transform->position();
  Quaternion rot = _transform->rotation();
  Vector3 scale = _transform->lossyScale();
  bool wasActive = _activeInHierarchy;
  Scene* scene = parent ? parent->_scene : _scene;

  std::unique_ptr<GameObject> self = detach();
  if (!self) return;  // not owned by a scene or parent: nothing to move
  if (parent) {
    _parent = parent;
    setSceneRecursive(scene);
    parent->_children.push_back(std::move(self));
  } else if (scene) {
    scene->addRoot(std::move(self));
  }
  _transform->markDirty();
  hierarchyChanged(this);
  if (worldPositionStays) {
    _transform->setPosition(pos);
    _transform->setRotation(rot);
    Vector3 ps = parent ? parent->_transform->lossyScale() : Vector3::one();
    // The local scale is the world scale over the parent's, per axis: 6 under a parent scaled 2
    // gives 3. Under a parent scaled 0 the world value is taken as it is, avoiding a division by
    // zero.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    _transform->setLocalScale(Vector3(div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)));
  }
  bool nowActive = _activeSelf && parentActive();
  // Callbacks run only when the effective state changes; a move between two active parents wakes
  // or disables nothing.
  if (wasActive != nowActive) {
    if (nowActive) Engine::current().lifecycle().activate(this);
    else Engine::current().lifecycle().deactivate(this);
  }
}

GameObject* GameObject::adoptChild(std::unique_ptr<GameObject> child, int index) {
  GameObject* c = child.get();
  c->_parent = this;
  c->setSceneRecursive(_scene);
  c->_transform->markDirty();
  // A negative index or one at or past the end appends: with three children, 3 appends while 1
  // makes the child second. The child must not be null.
  if (index < 0 || size_t(index) >= _children.size()) _children.push_back(std::move(child));
  else _children.insert(_children.begin() + index, std::move(child));
  hierarchyChanged(c);
  if (_activeInHierarchy && c->_activeSelf) Engine::current().lifecycle().activate(c);
  return c;
}

int GameObject::siblingIndex() const {
  const auto* list = _parent ? &_parent->_children : (_scene ? &_scene->roots() : nullptr);
  if (!list) return 0;
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == this) return int(i);
  // Also 0 for an object that is in no list, so 0 alone does not prove it is first.
  return 0;
}

void GameObject::setSiblingIndex(int index) {
  auto* list = _parent ? &_parent->_children : (_scene ? &_scene->roots() : nullptr);
  if (!list) return;
  int from = siblingIndex();
  // Out-of-range values go to the nearest end: 9 in a list of four becomes 3.
  int to = std::clamp(index, 0, int(list->size()) - 1);
  if (from == to) return;
  auto self = std::move((*list)[size_t(from)]);
  list->erase(list->begin() + from);
  // The index counts positions after the removal, so it is the final place: moving A to 2 in A B C
  // D gives B C A D.
  list->insert(list->begin() + to, std::move(self));
  // Root slots before the lower of the two places have not moved and need no renumbering.
  if (!_parent) _scene->renumberRoots(size_t(std::min(from, to)));
  hierarchyChanged(this);
}

GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty parts are skipped, so "/A//B" finds the same object as "A/B".
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    // Takes the first child of that name and never backtracks: if two children are called A and
    // only the second holds B, "A/B" gives null. Inactive children match as well.
    for (auto& c : cur->_children)
      if (c->_name == part) {
        next = c.get();
        break;
      }
    cur = next;
  }
  // Still being at the start means the path had no names in it, which counts as not found.
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

std::string GameObject::path() const {
  std::string p;
  for (const GameObject* o = this; o; o = o->_parent) p = "/" + o->_name + p;
  return p;
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
  Component* p = c.get();
  // The back pointer must be set before the lifecycle call below, since awake may use the owner.
  p->_gameObject = this;
  _components.push_back(std::move(c));
  hierarchyChanged(this);
  // On an inactive object awake waits; Lifecycle::activate calls it later.
  if (_activeInHierarchy)
    if (auto* b = dynamic_cast<Behaviour*>(p)) Engine::current().lifecycle().added(b);
  return p;
}

Component* GameObject::addComponent(const TypeInfo& type) {
  // A transform is refused because the constructor already made the one this object keeps in
  // _transform.
  if (!type.isA(Component::staticType()) || !type.canCreate() || &type == &Transform::staticType()) {
    Log::error(cat("GameObject: ", type.name(), " cannot be added as a component"));
    return nullptr;
  }
  std::unique_ptr<Object> o = type.createObject();
  return attach(std::unique_ptr<Component>(static_cast<Component*>(o.release())));
}

Component* GameObject::getComponent(const TypeInfo& type) const {
  for (auto& c : _components)
    if (c->type().isA(type)) return c.get();
  return nullptr;
}

void GameObject::sendMessage(std::string_view method, const Arg& arg) {
  // Snapshot: receivers may add or remove components.
  std::vector<Ref<Component>> targets;
  targets.reserve(_components.size());
  for (auto& c : _components) targets.emplace_back(c.get());
  for (auto& t : targets) {
    Component* c = t.get();
    // An earlier receiver may have destroyed this component, which leaves its handle null.
    if (!c) continue;
    const MethodInfo* m = c->type().findMethod(method);
    if (!m) continue;
    if (!m->call(m->isStatic ? nullptr : m->owner->fromObject(c), arg))
      Log::error(cat("GameObject: message ", method, " to ", c->type().name(), " on ", _name,
                     " could not take the argument ", arg.describe()));
  }
}

void GameObject::broadcastMessage(std::string_view method, const Arg& arg, bool includeInactive) {
  visit([&](GameObject* g) {
    // Returning false skips the whole branch. The flag is read as the walk arrives, so a receiver
    // that hides a child keeps the message from it.
    if (!includeInactive && !g->_activeInHierarchy) return false;
    g->sendMessage(method, arg);
    return true;
  });
}

void GameObject::sendMessageUpwards(std::string_view method, const Arg& arg) {
  // Unlike broadcastMessage this checks no active flag, so inactive ancestors receive the message
  // too.
  for (Ref<GameObject> o(this); o; o = Ref<GameObject>(o->_parent)) o->sendMessage(method, arg);
}

void GameObject::markDeadRecursive() {
  for (auto& c : _components) c->markDead();
  for (auto& c : _children) c->markDeadRecursive();
  markDead();
}

void GameObject::destroyNow() {
  if (_destroying) return;
  Lifecycle& lc = Engine::current().lifecycle();
  // The whole subtree is flagged before any callback runs, so a callback that destroys one of
  // these objects again, or calls setActive on it, returns at once.
  visitFixed([](GameObject* g) {
    g->_destroying = true;
    return true;
  });
  // Runs first so that onDisable comes before onDestroy.
  if (_activeInHierarchy) lc.deactivate(this);
  // onDestroy for every behaviour that woke, parents before children. One snapshot list serves
  // every object: an object's calls are done before the walk moves on.
  std::vector<Ref<Behaviour>> behaviours;
  visit([&behaviours](GameObject* g) {
    behaviours.clear();
    for (auto& c : g->_components)
      if (Behaviour* b = Behaviour::of(c.get())) behaviours.emplace_back(b);
    for (auto& r : behaviours) {
      Behaviour* b = r.get();
      if (!b) continue;
      b->stopAllCoroutines();
      b->cancelInvoke();
      if (b->_awoken) {
        // Cleared before the call, so onDestroy cannot run twice for one awake.
        b->_awoken = false;
        b->onDestroy();
      }
    }
    return true;
  });
  // Detached only after the callbacks, which can therefore still reach the parent and scene.
  std::unique_ptr<GameObject> self = detach();
  markDeadRecursive();
  // The graveyard keeps the memory until it is freed, so code still running in one of these
  // objects does not lose it midway.
  if (self) lc.bury(std::move(self));
}

TW_REGISTER(GameObject) {
  // Registered on GameObject itself; sendMessage searches only the types of components and does
  // not reach it.
  r.method("setActive", &GameObject::setActive);
}

}  // namespace engine
