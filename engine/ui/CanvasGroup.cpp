/*
 * Combines the canvas groups on an object and its ancestors into one alpha or one yes/no answer.
 * The static queries share a walk that goes upwards and ends after a level whose enabled group
 * ignores its parents. CanvasGroupChain applies the same rules to a remembered list of groups.
 */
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
// One group met on the way up: an enabled one goes to `fn`, and one that ignores its parents
// ends the walk after its level. False when `fn` ends it at once.
template <class F>
bool visitGroup(CanvasGroup& g, F& fn, bool& lastLevel) {
  // A disabled group has no effect at all, so its ignoreParentGroups doesn't end the walk either.
  if (!g.enabled()) return true;
  if (!fn(g)) return false;
  // Only noted here, so the remaining groups on the same object still count.
  lastLevel = lastLevel || g.ignoreParentGroups;
  return true;
}

// Visits the enabled groups from the object upwards until one ignores its parents.
template <class F>
void forGroups(const GameObject* object, F&& fn) {
  for (const GameObject* o = object; o; o = o->parent()) {
    bool lastLevel = false;
    for (auto& c : o->components())
      if (auto* g = classCast<CanvasGroup>(c.get()); g && !visitGroup(*g, fn, lastLevel)) return;
    if (lastLevel) return;
  }
}
}  // namespace

float CanvasGroup::alphaFor(const GameObject* object) {
  float a = 1.0f;
  forGroups(object, [&](CanvasGroup& g) {
    // Two nested groups at 0.5 give 0.25; without groups the result stays 1.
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
  // _found forces the first search even if the object and generation happen to equal their initial
  // values.
  if (!_found || object != _object || now != _generation) {
    _found = true;
    _object = object;
    _generation = now;
    _levels.clear();
    for (const GameObject* o = object; o; o = o->parent()) {
      Level& level = _levels.emplace_back();
      // Disabled groups are stored too, because visitGroup reads enabled on every call.
      for (auto& c : o->components())
        if (auto* g = classCast<CanvasGroup>(c.get())) level.groups.emplace_back(g);
    }
  }
  auto use = [](CanvasGroup& g) { return g.interactable; };
  for (const Level& level : _levels) {
    bool lastLevel = false;
    for (const Ref<CanvasGroup>& ref : level.groups) {
      CanvasGroup* g = ref.get();
      // A remembered group is gone, so the answer comes from a full walk instead of the stale
      // list.
      if (!g) return CanvasGroup::interactableFor(object);
      if (!visitGroup(*g, use, lastLevel)) return false;
    }
    if (lastLevel) return true;
  }
  return true;
}

bool CanvasGroup::interactableFor(const GameObject* object) {
  bool ok = true;
  forGroups(object, [&](CanvasGroup& g) { return ok = g.interactable; });
  return ok;
}

}  // namespace engine
