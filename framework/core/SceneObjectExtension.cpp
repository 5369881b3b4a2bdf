/*
 * Walks the object tree upward for paths and downward for layers, renderers and component removal.
 * Visibility tests build the camera's frustum planes on each call and check a box against them,
 * falling back to the object's position when no renderer is found. Operations that may change a
 * child or component list first copy the pointers, then act on the copy.
 */
#include "framework/core/SceneObjectExtension.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Renderer.h"

using namespace engine;

std::string SceneObjectExtension::GetFullPathInScene(const GameObject* object, std::string_view separator) {
  std::vector<const GameObject*> chain;
  // Collected from the object up to the root, then read in reverse; a null object gives an empty
  // path.
  for (const GameObject* o = object; o; o = o->parent()) chain.push_back(o);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) out += cat(separator, (*it)->name());
  return out;
}

void SceneObjectExtension::SetActiveChildren(GameObject* object, bool to) {
  if (!object) return;
  // Copied first, so that a child list changed by a reaction to setActive cannot disturb the loop.
  std::vector<GameObject*> kids;
  for (size_t i = 0; i < object->childCount(); ++i) kids.push_back(object->child(i));
  for (GameObject* c : kids) c->setActive(to);
}

bool SceneObjectExtension::IsCenterVisibleFrom(const GameObject* object, const Camera* camera) {
  if (!object || !camera) return false;
  auto planes = GeometryUtility::calculateFrustumPlanes(*camera);
  // A box of zero size makes this a test of a single point.
  return GeometryUtility::testPlanesAABB(planes, Bounds(object->transform()->position(), Vector3::zero()));
}

bool SceneObjectExtension::IsVisibleFrom(const GameObject* object, const Camera* camera) {
  if (!object || !camera) return false;
  if (Renderer* r = object->getComponentInChildren<Renderer>()) {
    auto planes = GeometryUtility::calculateFrustumPlanes(*camera);
    return GeometryUtility::testPlanesAABB(planes, r->bounds());
  }
  return IsCenterVisibleFrom(object, camera);
}

bool SceneObjectExtension::IsInLayerMask(const GameObject* object, uint32_t mask) {
  // Layer 5 with mask 32 gives 32 >> 5 = 1, so the object is in the mask.
  return object && ((mask >> object->layer()) & 1u) != 0;
}

bool SceneObjectExtension::getCombinedBounds(const GameObject* object, Bounds& bounds) {
  bounds = Bounds();
  if (!object) return false;
  auto renderers = object->getComponentsInChildren<Renderer>();
  if (renderers.empty()) return false;
  // Starts from a real box, since growing the zero box would pull the world origin into the union.
  bounds = renderers.front()->bounds();
  for (size_t i = 1; i < renderers.size(); ++i) bounds.encapsulate(renderers[i]->bounds());
  return true;
}

void SceneObjectExtension::SetLayerRecursively(GameObject* object, int layer) {
  if (!object) return;
  forEachObject(object, true, [layer](GameObject* o) { o->setLayer(layer); });
}

void SceneObjectExtension::removeAllBut(GameObject* object, std::vector<const TypeInfo*> keep) {
  std::vector<Component*> doomed;
  for (auto& c : object->components()) {
    if (!c) {
      Log::warning(cat("Empty component at: ", object->name()));
      continue;
    }
    if (c.get() == object->transform()) continue;
    // Type descriptors are compared by address, so a class derived from a kept one is still
    // removed.
    if (std::find(keep.begin(), keep.end(), &c->type()) == keep.end()) doomed.push_back(c.get());
  }
  // Destruction waits until the walk over the component list is over.
  for (Component* c : doomed) Object::destroy(c);
}

void BehaviourExtension::destroyAllChildren(Behaviour* behaviour) {
  if (!behaviour || !behaviour->gameObject()) return;
  GameObject* o = behaviour->gameObject();
  std::vector<GameObject*> kids;
  for (size_t i = 0; i < o->childCount(); ++i) kids.push_back(o->child(i));
  for (GameObject* c : kids) Object::destroy(c);
}
