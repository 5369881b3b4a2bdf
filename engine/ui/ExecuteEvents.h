#pragma once
// Delivers an event to the handlers of an object: every enabled behaviour on it that
// implements the interface, or, bubbling, on the nearest ancestor that has one.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

class ExecuteEvents {
public:
  // Whether an enabled behaviour of the object implements I.
  template <class I>
  static bool canHandle(const GameObject* o) {
    if (!o || !o->activeInHierarchy()) return false;
    for (auto& c : o->components())
      if (dynamic_cast<I*>(c.get()) && live(c.get())) return true;
    return false;
  }
  // The object or nearest ancestor that handles I, or null.
  template <class I>
  static GameObject* getEventHandler(GameObject* o) {
    for (; o; o = o->parent())
      if (canHandle<I>(o)) return o;
    return nullptr;
  }
  // Calls fn on every handler of I on the object; false when there was none.
  template <class I, class F>
  static bool execute(GameObject* o, F&& fn) {
    if (!canHandle<I>(o)) return false;
    std::vector<Ref<Object>> targets;
    for (auto& c : o->components())
      if (dynamic_cast<I*>(c.get()) && live(c.get())) targets.emplace_back(c.get());
    for (auto& t : targets)
      if (Object* obj = t.get())
        if (auto* h = dynamic_cast<I*>(obj)) fn(*h);
    return true;
  }
  // Bubbles from the object up to the first that handles I; returns that object, or null.
  template <class I, class F>
  static GameObject* executeHierarchy(GameObject* o, F&& fn) {
    GameObject* target = getEventHandler<I>(o);
    if (target) execute<I>(target, fn);
    return target;
  }

private:
  static bool live(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
  }
};

}  // namespace engine
