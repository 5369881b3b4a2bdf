#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/UICast.h"

namespace engine {

TW_REGISTER(CanvasGroup) {
  r.property("alpha", &CanvasGroup::alpha, &CanvasGroup::setAlpha);
  r.field("interactable", &CanvasGroup::interactable);
  r.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  r.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void CanvasGroup::setAlpha(float a) { _alpha = Mathf::clamp01(a); }

namespace {
// Visits the enabled groups from the object upwards until one ignores its parents.
template <class F>
void forGroups(const GameObject* object, F&& fn) {
  for (const GameObject* o = object; o; o = o->parent()) {
    bool stop = false;
    for (auto& c : o->components()) {
      auto* g = uiCast<CanvasGroup>(c.get());
      if (!g || !g->enabled()) continue;
      if (!fn(*g)) return;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::alphaFor(const GameObject* object) {
  float a = 1.0f;
  forGroups(object, [&](CanvasGroup& g) {
    a *= g.alpha();
    return true;
  });
  return a;
}

bool CanvasGroup::blocksRaycastsFor(const GameObject* object) {
  bool ok = true;
  forGroups(object, [&](CanvasGroup& g) {
    ok = g.blocksRaycasts;
    return ok;
  });
  return ok;
}

bool CanvasGroupChain::interactable(const GameObject* object) {
  uint64_t now = GameObject::structureGeneration();
  if (!_found || object != _object || now != _generation) {
    _found = true;
    _object = object;
    _generation = now;
    _levels.clear();
    for (const GameObject* o = object; o; o = o->parent()) {
      Level& level = _levels.emplace_back();
      for (auto& c : o->components())
        if (auto* g = uiCast<CanvasGroup>(c.get())) level.groups.emplace_back(g);
    }
  }
  // As forGroups: the enabled groups upwards until one ignores its parents.
  for (const Level& level : _levels) {
    bool stop = false;
    for (const Ref<CanvasGroup>& ref : level.groups) {
      const CanvasGroup* g = ref.get();
      if (!g) return CanvasGroup::interactableFor(object);
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return true;
  }
  return true;
}

bool CanvasGroup::interactableFor(const GameObject* object) {
  bool ok = true;
  forGroups(object, [&](CanvasGroup& g) {
    ok = g.interactable;
    return ok;
  });
  return ok;
}

}  // namespace engine
