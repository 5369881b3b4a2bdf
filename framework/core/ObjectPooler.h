#pragma once
// Hands out copies of named templates by a pool id "item@pool" and destroys them when they are
// given back. The pooler is the scene's registry of templates grouped into named pools; copies
// are made fresh for every request and never reused.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/core/ObjectPoolListener.h"
#include "framework/core/Singleton.h"

class ObjectPooler : public SingletonBehaviour<ObjectPooler> {
  TW_CLASS(ObjectPooler, engine::Behaviour)
public:
  class PoolItem {
    TW_CLASS(PoolItem, void)
  public:
    PoolItem() = default;
    explicit PoolItem(engine::GameObject* t) : template_(t) {}
    virtual ~PoolItem() = default;
    PoolItem(const PoolItem&) = default;
    PoolItem& operator=(const PoolItem&) = default;

    // The template; its object name is the item name requests use ("template" in scene files).
    engine::Ref<engine::GameObject> template_;
  };

  class Pool {
    TW_CLASS(Pool, void)
  public:
    Pool() = default;
    virtual ~Pool() = default;
    Pool(const Pool&) = default;
    Pool& operator=(const Pool&) = default;

    std::string poolName;         // the name after the "@"
    std::vector<PoolItem> items;  // the templates, in order
  };

  void awake() override;

  // A new copy for "item@pool", or null after a log line.
  static engine::GameObject* getObject(std::string_view poolId);
  // Gives a copy back: it is detached and, while a pooler exists, deactivated and destroyed.
  static void returnObject(engine::GameObject* object);

  // A new copy of the first template named itemName in any pool (pool name for the log only).
  engine::GameObject* spawn(std::string_view poolName, std::string_view itemName);
  bool despawn(engine::GameObject* object);

  // The pools, in order.
  std::vector<Pool> pools;
  // Logs each step.
  bool debug = false;
};

// Returning whole lists of pooled rows.
class ObjectPoolerTransformExtension {
public:
  // Every direct child, collected first, then returned in child order.
  static void returnToPoolAllChildren(engine::Transform* transform);
  // The object of every active T in the hierarchy (the transform's own included), in order.
  template <class T>
  static void returnToPoolAllChildrenWith(engine::Transform* transform) {
    if (!transform) return;
    std::vector<engine::Ref<engine::GameObject>> objects;
    for (T* c : transform->gameObject()->getComponentsInChildren<T>(false)) {
      auto* b = dynamic_cast<engine::Behaviour*>(c);
      if (b && !b->enabled()) continue;
      objects.emplace_back(c->gameObject());
    }
    for (auto& o : objects)
      if (o) ObjectPooler::returnObject(o.get());
  }
};
