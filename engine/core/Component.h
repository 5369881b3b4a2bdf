#pragma once
// A part of a scene object. Transform and the behaviours derive from it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/Arg.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
  TW_CLASS(Component, Object)
public:
  // The object this component is on (always set once added).
  GameObject* gameObject() const { return _gameObject; }
  Transform* transform() const;
  // The object's name.
  const std::string& name() const;
  const std::string& tag() const;
  bool compareTag(std::string_view tag) const;

  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;

  // Calls the method on every component of this object that has it (see GameObject).
  void sendMessage(std::string_view method, const Arg& arg = {}) const;

protected:
  void destroyNow() override;

private:
  friend class GameObject;
  GameObject* _gameObject = nullptr;
};

}  // namespace engine
