/*
 * Scatters copies of random templates over flat platforms. Each run start destroys the previous
 * bugs and then visits the enabled platforms, which get new bugs and, on the first pass, grass.
 * Bugs are kept in smallBugs so that removeAll can find them, while grass is parented to the
 * platform's collider object and left alone. The flag staticDecorationsCreated is set only after
 * the loop, so that one platform's grass does not stop the next one's.
 */
#include "physics/obstacles/PhysDecorationManager.h"

#include <cmath>

#include "engine/core/Find.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "physics/obstacles/Platform.h"

using namespace engine;

TW_REGISTER(PhysDecorationManager) {
  r.field("instantiateTo", &PhysDecorationManager::instantiateTo);
  r.field("smallBugTemplates", &PhysDecorationManager::smallBugTemplates);
  r.field("grassTemplates", &PhysDecorationManager::grassTemplates);
  r.field("smallBugs", &PhysDecorationManager::smallBugs).notScene();
  r.field("staticDecorationsCreated", &PhysDecorationManager::staticDecorationsCreated);
  r.method("createDecorationsForAllPlatforms", &PhysDecorationManager::createDecorationsForAllPlatforms);
  r.method("removeAll", &PhysDecorationManager::removeAll);
}

namespace {

// A random integer in [0, trunc(span / step)); 0 when that bound is not positive (or the step
// is not, which would make the bound infinite).
int randomCount(float span, float step) {
  // Written as a negation so that a NaN step is refused too.
  if (!(step > 0) || !std::isfinite(span)) return 0;
  int bound = int(std::trunc(span / step));
  return bound > 0 ? Random::global().range(0, bound) : 0;
}

GameObject* pick(const std::vector<Ref<GameObject>>& templates) {
  // An empty list gives null, which place passes on and the loops skip.
  if (templates.empty()) return nullptr;
  return templates[size_t(Random::global().range(0, int(templates.size())))].get();
}

}  // namespace

void PhysDecorationManager::gameplayStarted() {
  removeAll();
  createDecorationsForAllPlatforms();
}

void PhysDecorationManager::removeAll() {
  for (auto& bug : smallBugs)
    if (bug) Object::destroy(bug.get());
  smallBugs.clear();
}

void PhysDecorationManager::createDecorationsForAllPlatforms() {
  for (Platform* p : findObjectsOfType<Platform>())
    if (p->isActiveAndEnabled() && isFlatAngle(p->transform()->eulerAngles().z)) createDecorationsForPlatform(p);
  staticDecorationsCreated = true;
}

GameObject* PhysDecorationManager::place(GameObject* templ, Vector3 at) {
  if (!templ) return nullptr;
  GameObject* parent = instantiateTo ? instantiateTo->gameObject() : nullptr;
  return instantiate(templ, at, templ->transform()->rotation(), parent);
}

void PhysDecorationManager::createDecorationsForPlatform(Platform* platform) {
  if (!platform || !platform->decorations) return;
  Collider2D* c = platform->getComponentInChildren<Collider2D>();
  if (!c) return;
  Bounds b = c->bounds();
  Vector3 centre = b.center, size = b.size();
  // Keeps the decorations' origins 0.1 inside each end. On a platform narrower than 0.2 this is
  // negative, and randomCount then gives 0.
  float w = size.x - 0.2f;

  // A platform 4.1 wide leaves 3.9, and 3.9 / 0.2 = 19.5 is cut to 19, so it gets 0 to 18 bugs.
  int n = randomCount(w, 0.2f);
  for (int k = 0; k < n; ++k) {
    float r = Random::global().value();
    Vector3 at(centre.x + w * (r - 0.5f), centre.y + size.y * 0.5f + 0.25f, centre.z);
    if (GameObject* bug = place(pick(smallBugTemplates), at)) smallBugs.emplace_back(bug);
  }

  // The collider may sit on a child with its own rotation, so its angle is tested besides the
  // platform's.
  if (staticDecorationsCreated || !platform->fixedDecorations || platform->isDynamic() ||
      !isFlatAngle(c->transform()->eulerAngles().z))
    return;
  int k = randomCount(w, 0.15f);
  for (int g = 0; g < k; ++g) {
    float r = Random::global().value();
    // Grass starts slightly below the top edge, so its foot is sunk into the platform.
    Vector3 at(centre.x + w * (r - 0.5f), centre.y + size.y * 0.5f - 0.05f, centre.z + 0.3f);
    if (GameObject* grass = place(pick(grassTemplates), at)) grass->setParent(c->gameObject(), true);
  }
}
