/*
 * Answers what a singleton slot asks when two registrations compete: whether an object is going
 * away, which loaded scene it stands in, and how to name it in a log line.
 */
#include "framework/core/Singleton.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace {
engine::GameObject* holder(const engine::Object* object) {
  auto* component = dynamic_cast<const engine::Component*>(object);
  return component ? component->gameObject() : nullptr;
}
}  // namespace

SingletonTools::Placement SingletonTools::placement(const engine::Object* object) {
  if (!object || object->isDestroyPending()) return {true, nullptr};
  engine::GameObject* go = holder(object);
  // Neither gone nor in a scene, so the slot keeps the pair waiting.
  if (!go) return {};
  // An ancestor's pending destruction takes this object with it, so it counts as gone already.
  for (const engine::GameObject* o = go; o; o = o->parent())
    if (o->isDestroyPending()) return {true, nullptr};
  engine::Scene* scene = go->scene();
  return {false, engine::SceneManager::isLoaded(scene) ? scene : nullptr};
}

std::string SingletonTools::describe(const engine::Object* object) {
  engine::GameObject* go = holder(object);
  if (!go) return engine::cat("a ", object->type().name(), " on no object");
  return engine::cat(go->path(), " (scene ", go->scene() ? go->scene()->name() : std::string("none"), ")");
}
