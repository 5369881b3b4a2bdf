/*
 * Makes a copy in steps whose order matters. cloneTree builds the objects and components and fills
 * a table from originals to copies, copyFields copies the values and uses the full table to
 * redirect handles, and place hands the tree to a parent or a scene. The root is inactive
 * meanwhile and gets its active flag back last. A template goes through the same final steps, with
 * SceneBuilder making the tree instead.
 */
#include "engine/scene/Instantiate.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/reflect/References.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

namespace {

// Goes down the tree recursively. It notes each copied component in `pairs` for copyFields and
// sets no component fields itself, apart from the transform's local values.
std::unique_ptr<GameObject> cloneTree(const GameObject* src, RemapTable& map,
                                      std::vector<std::pair<const Component*, Component*>>& pairs) {
  auto o = std::make_unique<GameObject>(src->name());
  map.add(src, o.get());
  o->setTag(src->tag());
  o->setLayer(src->layer());
  o->setActive(src->activeSelf());
  Transform* t = o->transform();
  const Transform* st = src->transform();
  t->setLocalPosition(st->localPosition());
  t->setLocalRotation(st->localRotation());
  t->setLocalScale(st->localScale());
  map.add(st, t);
  for (auto& c : src->components()) {
    // The new object already has its own transform, filled and mapped above.
    if (c.get() == st) continue;
    Component* copy = o->addComponent(c->type());
    if (!copy) continue;
    map.add(c.get(), copy);
    pairs.emplace_back(c.get(), copy);
  }
  for (size_t i = 0; i < src->childCount(); ++i) o->adoptChild(cloneTree(src->child(i), map, pairs));
  return o;
}

// Copies every registered field, then points handles into the tree at the copies.
void copyFields(const std::vector<std::pair<const Component*, Component*>>& pairs, const RemapTable& map) {
  for (auto& [from, to] : pairs) {
    const TypeInfo& type = from->type();
    for (const FieldInfo* f : type.allFields()) {
      if (!f->copy) continue;
      f->copy(f->owner->fromObject(to), f->owner->fromObject(from));
    }
  }
  // The copied handles still point at the originals until this pass. It has to come after the
  // copying, which would otherwise overwrite the redirected handles.
  for (auto& [from, to] : pairs)
    for (const FieldInfo* f : to->type().allFields()) f->remap(f->owner->fromObject(to), map);
}

GameObject* place(std::unique_ptr<GameObject> o, GameObject* parent, const Vector3* pos, const Quaternion* rot) {
  GameObject* p = o.get();
  if (parent) {
    parent->adoptChild(std::move(o));
  } else {
    Scene* scene = SceneManager::activeScene();
    if (!scene) scene = SceneManager::createScene("Untitled");
    scene->adoptRoot(std::move(o));
  }
  // These are world values, so they are set after the adoption: under another parent the same
  // local values would mean another place.
  if (pos) p->transform()->setPosition(*pos);
  if (rot) p->transform()->setRotation(*rot);
  return p;
}

GameObject* copyOf(GameObject* original, GameObject* parent, const Vector3* pos, const Quaternion* rot) {
  if (!original) {
    Log::error("Instantiate: the original is missing");
    return nullptr;
  }
  if (!Engine::exists()) {
    Engine::reportMissing(cat("Instantiate: cannot copy ", original->name()));
    return nullptr;
  }
  RemapTable map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  // Woken only once it is placed and its fields are copied.
  bool wasActive = original->activeSelf();
  auto o = cloneTree(original, map, pairs);
  o->setActive(false);
  copyFields(pairs, map);
  Vector3 worldPos = original->transform()->position();
  Quaternion worldRot = original->transform()->rotation();
  // A given pose wins; otherwise a parent means keeping the local values, and no parent means the
  // original's world pose. An original at local (1, 0, 0) under an unrotated, unscaled parent at
  // (10, 0, 0) is copied to (11, 0, 0) at the top, not to (1, 0, 0). Scale stays the local one in
  // each case.
  GameObject* p = place(std::move(o), parent, pos ? pos : (parent ? nullptr : &worldPos), rot ? rot : (parent ? nullptr : &worldRot));
  p->setActive(wasActive);
  return p;
}

GameObject* templateCopy(std::string_view name, GameObject* parent, const Vector3* pos, const Quaternion* rot) {
  if (!Engine::exists()) {
    Engine::reportMissing(cat("Instantiate: cannot make template ", name));
    return nullptr;
  }
  std::string error;
  // `name` is relative to "templates/", while a "template" key inside a file is a path from the
  // content root.
  auto built = SceneBuilder::buildFile("templates/" + std::string(name) + ".json", error);
  if (!built) {
    Log::error(cat("Instantiate: template ", name, " cannot be made:\n", error));
    return nullptr;
  }
  if (built->roots.size() != 1) {
    Log::error(cat("Instantiate: template ", name, " must hold exactly one top-level object"));
    return nullptr;
  }
  std::unique_ptr<GameObject> o = std::move(built->roots.front());
  bool wasActive = o->activeSelf();
  o->setActive(false);
  // Without a given pose the values from the file stand, with or without a parent.
  GameObject* p = place(std::move(o), parent, pos, rot);
  p->setActive(wasActive);
  return p;
}

}  // namespace

GameObject* instantiate(GameObject* original, GameObject* parent) { return copyOf(original, parent, nullptr, nullptr); }

GameObject* instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, GameObject* parent) {
  return copyOf(original, parent, &position, &rotation);
}

GameObject* instantiateTemplate(std::string_view name, GameObject* parent) { return templateCopy(name, parent, nullptr, nullptr); }

GameObject* instantiateTemplate(std::string_view name, const Vector3& position, const Quaternion& rotation, GameObject* parent) {
  return templateCopy(name, parent, &position, &rotation);
}

}  // namespace engine
