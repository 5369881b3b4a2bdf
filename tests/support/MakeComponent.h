#pragma once
// A component of class T on a new object of that name, configured before the object wakes, so
// that its awake and start see the fixture's fields.
#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"

template <class T>
T* makeComponent(const std::string& name, const std::type_identity_t<std::function<void(T&)>>& configure = {}) {
  engine::GameObject* g = engine::GameObject::create(name);
  g->setActive(false);
  T* c = g->template addComponent<T>();
  if (configure) configure(*c);
  g->setActive(true);
  return c;
}
