/*
 * Answers a component's questions by asking its object, with null, empty or false results when it
 * has none, and removes the component from that object. Removal passes ownership from the object's
 * list to the lifecycle.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

namespace engine {

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

const std::string& Component::name() const {
  // Static because a reference is returned and must outlive the call.
  static const std::string none;
  return _gameObject ? _gameObject->name() : none;
}

const std::string& Component::tag() const {
  static const std::string none;
  return _gameObject ? _gameObject->tag() : none;
}

bool Component::compareTag(std::string_view tag) const { return _gameObject && _gameObject->compareTag(tag); }

void Component::sendMessage(std::string_view method, const Arg& arg) const {
  if (_gameObject) _gameObject->sendMessage(method, arg);
}

void Component::destroyNow() {
  if (!_gameObject) {
    markDead();
    return;
  }
  if (this == _gameObject->transform()) {
    Log::error(cat("Transform: cannot be removed from ", _gameObject->name(), "; destroy the object instead"));
    return;
  }
  GameObject* go = _gameObject;
  auto& list = go->_components;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == this) {
      // Taken out before the erase, which would otherwise delete this component while its own
      // method runs.
      std::unique_ptr<Component> self = std::move(*it);
      list.erase(it);
      GameObject::structureChanged();
      markDead();
      // Ownership leaves here, so members must not be touched afterwards.
      Engine::current().lifecycle().bury(std::move(self));
      return;
    }
  }
  // Reached when the object's list does not hold this component.
  markDead();
}

TW_REGISTER(Component) {}

}  // namespace engine
