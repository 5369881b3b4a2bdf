/*
 * Creates copies of templates by id and takes them back, telling the object's listener at both
 * ends. getObject checks the id, lets the scene's pooler spawn the copy and then notifies it;
 * returnObject notifies first, then detaches and despawns. Calling spawn or despawn directly skips
 * the listener.
 */
#include "framework/core/ObjectPooler.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"

using namespace engine;

namespace {
// Only the first listener among the object's components is found, so a second one on the same
// object hears nothing.
ObjectPoolListener* listenerOf(GameObject* o) {
  for (auto& c : o->components())
    if (auto* l = dynamic_cast<ObjectPoolListener*>(c.get())) return l;
  return nullptr;
}
}  // namespace

void ObjectPooler::awake() {
  if (debug) Log::info("ObjectPooler: Inited Pools");
}

GameObject* ObjectPooler::getObject(std::string_view poolId) {
  size_t at = poolId.find('@');
  // Exactly one "@" is required: "coin@fx" splits into item "coin" and pool "fx", while "coin" and
  // "a@b@c" are refused.
  if (at == std::string_view::npos || poolId.find('@', at + 1) != std::string_view::npos) {
    Log::error(cat("PoolID does not have two parts separated by @, please fix! ", poolId));
    return nullptr;
  }
  std::string_view itemName = poolId.substr(0, at), poolName = poolId.substr(at + 1);
  ObjectPooler* pooler = i();
  if (!pooler) {
    Log::error(cat("ObjectPooler: no pooler in the scene to make ", poolId));
    return nullptr;
  }
  GameObject* o = pooler->spawn(poolName, itemName);
  if (!o) {
    Log::info(cat("Pool Object not found: ", poolName, " ", itemName));
    return nullptr;
  }
  if (auto* l = listenerOf(o)) l->OnPoolSpawn();
  return o;
}

GameObject* ObjectPooler::spawn(std::string_view poolName, std::string_view itemName) {
  for (auto& pool : pools) {
    for (auto& item : pool.items) {
      GameObject* t = item.template_.get();
      // Entries with no template are passed over.
      if (!t || t->name() != itemName) continue;
      if (debug) Log::info(cat("ObjectPooler: Spawned ", poolName, "/", itemName));
      Transform* tt = t->transform();
      return instantiate(t, tt->position(), tt->rotation());
    }
  }
  return nullptr;
}

void ObjectPooler::returnObject(GameObject* object) {
  if (!object) return;
  // The listener runs while the object still has its parent and before it is deactivated.
  if (auto* l = listenerOf(object)) l->OnPoolDeSpawn();
  object->setParent(nullptr);
  if (ObjectPooler* pooler = i()) pooler->despawn(object);
}

bool ObjectPooler::despawn(GameObject* object) {
  object->setActive(false);
  object->setParent(nullptr);
  // Copied before the object is destroyed, because the log line below still needs it.
  std::string name = object->name();
  Object::destroy(object);
  if (debug) Log::info(cat("ObjectPooler: DeSpawned ", name));
  return true;
}

void ObjectPoolerTransformExtension::returnToPoolAllChildren(Transform* transform) {
  if (!transform) return;
  // Returning a child detaches it, which shortens the child list. Walking the live list by index
  // would skip children, so references are gathered first.
  std::vector<Ref<GameObject>> children;
  for (int i = 0; i < transform->childCount(); ++i) children.emplace_back(transform->getChild(i)->gameObject());
  for (auto& c : children)
    if (c) ObjectPooler::returnObject(c.get());
}

// The member has a trailing underscore because template is a C++ keyword; the registered name does
// without it.
TW_REGISTER_AS(ObjectPooler::PoolItem, "ObjectPooler.PoolItem") { r.field("template", &ObjectPooler::PoolItem::template_); }

TW_REGISTER_AS(ObjectPooler::Pool, "ObjectPooler.Pool") {
  r.field("poolName", &ObjectPooler::Pool::poolName);
  r.field("items", &ObjectPooler::Pool::items);
}

TW_REGISTER(ObjectPooler) {
  r.field("pools", &ObjectPooler::pools);
  r.field("debug", &ObjectPooler::debug);
}
