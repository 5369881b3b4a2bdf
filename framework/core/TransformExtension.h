#pragma once
// Operations on transforms and their children. Destroying children deactivates them first, so
// they vanish from the frame at once although destruction happens at its end.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

class TransformExtension {
public:
  // Local rotation identity and local scale one; local position zero when asked.
  static void resetLocal(engine::Transform* t, bool resetPosition);
  // World rotation identity and local scale one; world position zero when asked.
  static void resetWorld(engine::Transform* t, bool resetPosition);
  static void copyLocalValuesFrom(engine::Transform* t, const engine::Transform* from);

  static void destroyAllChildren(engine::Transform* t);
  static void destroyAllChildrenExcept(engine::Transform* t, const engine::Transform* oneToSave);
  // The children that carry (or carry no) component of kind T.
  template <class T>
  static void destroyAllChildrenWith(engine::Transform* t) {
    destroyChildrenWhere(t, [](engine::GameObject* c) { return c->getComponent<T>() != nullptr; });
  }
  template <class T>
  static void destroyAllChildrenExceptWith(engine::Transform* t) {
    destroyChildrenWhere(t, [](engine::GameObject* c) { return c->getComponent<T>() == nullptr; });
  }

  static void setActiveChildren(engine::Transform* t, bool to);
  // Children whose own active flag is set, in child order.
  static int getActiveChildCount(const engine::Transform* t);
  static std::vector<engine::Transform*> getActiveChildren(const engine::Transform* t);
  // A copy of the template under parent, with local values reset, position included (its
  // active flag as the template's).
  static engine::GameObject* instantiateAtOrigo(engine::GameObject* proto, engine::GameObject* parent);
  // Makes the child a child of t with local values reset, position included.
  static void parentToOrigo(engine::Transform* t, engine::Transform* child);
  // Moves every child of t under target (keeping world poses); recursive also moves the
  // children of each moved child, depth first.
  static void parentAllChildrenTo(engine::Transform* t, engine::Transform* target, bool recursive);

  // The descendant at a name or "A/B" path, or null after "Cannot find SceneObject with name: ".
  static engine::Transform* findWithNameVerbose(engine::Transform* t, std::string_view name);
  // Depth first in child order, t itself first.
  static engine::Transform* searchChildren(engine::Transform* t, std::string_view name);
  // t itself or its nearest ancestor with the name.
  static engine::Transform* searchParents(engine::Transform* t, std::string_view name);
  // Turns t about the forward axis to face the target in the x-y plane.
  static void lookAt2D(engine::Transform* t, const engine::Transform* target);
  static void lookAt2D(engine::Transform* t, engine::Vector3 target);
  static void setLayerRecursively(engine::Transform* t, int layer);

private:
  template <class F>
  static void destroyChildrenWhere(engine::Transform* t, F&& pick) {
    if (!t) return;
    for (engine::GameObject* c : children(t))
      if (pick(c)) destroyChild(c);
  }
  static std::vector<engine::GameObject*> children(const engine::Transform* t);
  static void destroyChild(engine::GameObject* child);
};
