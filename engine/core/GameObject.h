#pragma once
// A scene object: a name, an active flag, a layer and tag, a transform and components, and
// children in order. Objects live in a scene; the scene (or the parent) owns them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Arg.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

class Scene;

class GameObject final : public Object {
  TW_CLASS(GameObject, Object)
public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  // A new active object at the top of the active scene, or under `parent` (in its scene).
  // Null (with an error log) while no engine exists.
  static GameObject* create(std::string name, GameObject* parent = nullptr);

  const std::string& name() const { return _name; }
  void setName(std::string name) { _name = std::move(name); }
  const std::string& tag() const { return _tag; }
  void setTag(std::string tag) { _tag = std::move(tag); }
  bool compareTag(std::string_view tag) const { return _tag == tag; }
  // Layer 0..31.
  int layer() const { return _layer; }
  void setLayer(int layer);

  // Own active flag, and whether the object and all its ancestors are active in a scene.
  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void setActive(bool active);

  Transform* transform() const { return _transform; }
  Scene* scene() const { return _scene; }

  // Hierarchy (also reachable through the transform).
  GameObject* parent() const { return _parent; }
  size_t childCount() const { return _children.size(); }
  GameObject* child(size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }
  // Moves the object under `parent` (null: top of its scene). With worldPositionStays the
  // world pose is kept, else the local values are.
  void setParent(GameObject* parent, bool worldPositionStays = true);
  // Takes ownership of an object that belongs to no scene yet and puts it last among the
  // children (or at `index`); it wakes when this object is active.
  GameObject* adoptChild(std::unique_ptr<GameObject> child, int index = -1);
  int siblingIndex() const;
  void setSiblingIndex(int index);
  // Told of every object that changes place in the hierarchy or its own active flag (moved,
  // re-ordered, made under a parent, taken out, shown, hidden, given a component); the UI
  // layout watches it.
  using HierarchyListener = void (*)(GameObject* object);
  static void setHierarchyListener(HierarchyListener listener);
  // Moves on whenever any object changes place, active state or components, or a behaviour
  // is enabled or disabled: what caches the shape of a tree compares.
  static uint64_t structureGeneration();
  // The descendant at a path of names ("A/B"), or null.
  GameObject* findChild(std::string_view path) const;
  // "/Root/Child/This".
  std::string path() const;

  // Components in the order they were added; the transform is first.
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
  template <class T, class... A>
  T* addComponent(A&&... args);
  // Adds a component of a registered class; null when the class is not a creatable component.
  Component* addComponent(const TypeInfo& type);
  Component* getComponent(const TypeInfo& type) const;
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  // This object or the nearest ancestor with such a component.
  template <class T>
  T* getComponentInParent() const;

  // Calls the method on every component of this object that has it, in component order.
  // A method with no parameter still receives a message carrying an argument; an object
  // without the method is left alone.
  void sendMessage(std::string_view method, const Arg& arg = {});
  // The same on this object and every descendant (active ones unless includeInactive).
  void broadcastMessage(std::string_view method, const Arg& arg = {}, bool includeInactive = false);
  // The same on this object and each ancestor.
  void sendMessageUpwards(std::string_view method, const Arg& arg = {});

  // Visits this object and its descendants depth first; return false from fn to skip children.
  template <class F>
  void visit(F&& fn);

protected:
  void destroyNow() override;

private:
  friend class Scene;
  friend class Lifecycle;
  friend class Component;
  friend class Behaviour;
  friend class SceneBuilder;
  Component* attach(std::unique_ptr<Component> c);
  static void structureChanged();
  void setSceneRecursive(Scene* scene);
  bool parentActive() const { return _parent ? _parent->_activeInHierarchy : _scene != nullptr; }
  // Removes this object from its parent or scene and hands over its ownership.
  std::unique_ptr<GameObject> detach();
  void markDeadRecursive();
  // visit for a callback that calls nothing and changes no hierarchy: no snapshots needed.
  template <class F>
  void visitFixed(const F& fn);
  void collectComponents(const TypeInfo* type, bool includeInactive, const std::function<bool(Component*)>& fn) const;

  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _destroying = false;
  Transform* _transform = nullptr;
  Scene* _scene = nullptr;
  size_t _rootSlot = 0;  // place in the scene's root list while at the top
  GameObject* _parent = nullptr;
  std::vector<std::unique_ptr<GameObject>> _children;
  std::vector<std::unique_ptr<Component>> _components;
};

template <class T, class... A>
T* GameObject::addComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "only components can be added");
  static_assert(std::is_same_v<typename T::ThisClass, T>, "the class must declare TW_CLASS itself");
  return static_cast<T*>(attach(std::make_unique<T>(std::forward<A>(args)...)));
}

template <class T>
T* GameObject::getComponent() const {
  for (auto& c : _components)
    if (auto* p = dynamic_cast<T*>(c.get())) return p;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (auto& c : _components)
    if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
  return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  if (T* p = getComponent<T>()) return p;
  for (auto& ch : _children)
    if (includeInactive || ch->_activeInHierarchy)
      if (T* p = ch->getComponentInChildren<T>(includeInactive)) return p;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !_activeInHierarchy) return out;
  for (auto& c : _components)
    if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
  for (auto& ch : _children) {
    if (!includeInactive && !ch->_activeInHierarchy) continue;
    auto sub = ch->getComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const GameObject* o = this; o; o = o->_parent)
    if (T* p = o->getComponent<T>()) return p;
  return nullptr;
}

template <class F>
void GameObject::visit(F&& fn) {
  if (!fn(this)) return;
  // Children may change under the callback; walk a snapshot of handles.
  std::vector<Ref<GameObject>> kids;
  kids.reserve(_children.size());
  for (auto& c : _children) kids.emplace_back(c.get());
  for (auto& k : kids)
    if (GameObject* c = k.get()) c->visit(fn);
}

template <class F>
void GameObject::visitFixed(const F& fn) {
  if (!fn(this)) return;
  for (auto& c : _children) c->visitFixed(fn);
}

template <class T>
T* Component::getComponent() const {
  return _gameObject ? _gameObject->getComponent<T>() : nullptr;
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return _gameObject ? _gameObject->getComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::getComponentInParent() const {
  return _gameObject ? _gameObject->getComponentInParent<T>() : nullptr;
}

}  // namespace engine
