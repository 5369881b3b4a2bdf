#pragma once
// Operations on scene objects and their components: paths, visibility from a camera, layers,
// combined renderer bounds and removing components by kind.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Bounds.h"

namespace engine {
class Camera;
}

class SceneObjectExtension {
public:
  // separator + name for each object from the root down ("/A/B").
  static std::string GetFullPathInScene(const engine::GameObject* object, std::string_view separator);
  static void SetActiveChildren(engine::GameObject* object, bool to);
  // Whether the object's position lies inside the camera's view volume.
  static bool IsCenterVisibleFrom(const engine::GameObject* object, const engine::Camera* camera);
  // Whether the first renderer on the object or below it touches the view volume; without a
  // renderer, whether the centre does.
  static bool IsVisibleFrom(const engine::GameObject* object, const engine::Camera* camera);
  static bool IsInLayerMask(const engine::GameObject* object, uint32_t mask);
  // True and the union of every active renderer's bounds on the object and below; false and
  // an all-zero box when there is none.
  static bool getCombinedBounds(const engine::GameObject* object, engine::Bounds& bounds);
  static void SetLayerRecursively(engine::GameObject* object, int layer);

  // Calls fn with the object and, when recursive, every object below it, parents first.
  template <class F>
  static void forEachObject(engine::GameObject* object, bool recursive, F&& fn) {
    fn(object);
    if (!recursive) return;
    for (size_t i = 0; i < object->childCount(); ++i) forEachObject(object->child(i), true, fn);
  }
  // Destroys every component of kind T on the object (and below it when recursive).
  template <class T>
  static void removeComponents(engine::GameObject* object, bool recursive) {
    if (!object) return;
    forEachObject(object, recursive, [](engine::GameObject* o) {
      for (T* c : o->getComponents<T>()) engine::Object::destroy(c);
    });
  }
  // Destroys every component whose exact class is none of the kinds (the transform stays).
  template <class... Keep>
    requires(sizeof...(Keep) >= 1 && sizeof...(Keep) <= 4)
  static void removeComponentsExcept(engine::GameObject* object, bool recursive) {
    if (!object) return;
    forEachObject(object, recursive, [](engine::GameObject* o) {
      removeAllBut(o, {&Keep::staticType()...});
    });
  }

private:
  static void removeAllBut(engine::GameObject* object, std::vector<const engine::TypeInfo*> keep);
};

class BehaviourExtension {
public:
  // Destroys every child object of the behaviour's object, without deactivating them first.
  static void destroyAllChildren(engine::Behaviour* behaviour);
};
