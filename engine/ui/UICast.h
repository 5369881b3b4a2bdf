#pragma once
// Lookups for the UI's per-frame tree walks, over classCast (engine/core/ClassCast.h): what
// dynamic_cast would find, through the registry's type chain, remembering per class where an
// interface sits in it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/ClassCast.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

// getComponentsInChildren(true) without its dynamic_cast: every component that is a
// registered class T on the object and below, inactive ones included, in hierarchy order.
template <class T>
void uiComponentsInChildren(const GameObject* o, std::vector<T*>& out) {
  if (!o) return;
  for (auto& c : o->components())
    if (T* t = classCast<T>(c.get())) out.push_back(t);
  for (size_t i = 0; i < o->childCount(); ++i) uiComponentsInChildren(o->child(i), out);
}

// classComponent for a lookup every frame makes on the same object: the answer is kept while no
// object changed its components (GameObject::structureGeneration).
template <class T>
class KeptComponent {
public:
  T* of(const GameObject* o) {
    uint64_t now = GameObject::structureGeneration();
    if (o != _object || now != _generation || (_found.wasSet() && !_found)) {
      _object = o;
      _generation = now;
      _found = classComponent<T>(o);
    }
    return _found.get();
  }

private:
  const GameObject* _object = nullptr;
  uint64_t _generation = 0;
  Ref<T> _found;
};

// The component as an interface I (a non-virtual base), or null. The answer per most-derived
// class is found once with dynamic_cast.
template <class I>
I* uiInterface(Component* c) {
  if (!c) return nullptr;
  std::optional<std::ptrdiff_t> off = detail::perClass<std::optional<std::ptrdiff_t>>(&c->type(), [c] {
    I* i = dynamic_cast<I*>(c);
    std::optional<std::ptrdiff_t> found;
    if (i) found = reinterpret_cast<char*>(i) - reinterpret_cast<char*>(c);
    return found;
  });
  if (!off) return nullptr;
  return reinterpret_cast<I*>(reinterpret_cast<char*>(c) + *off);
}

}  // namespace engine
