/*
 * Answers what size an object asks of its layout, and whether it opts out, by querying the layout
 * interfaces on its components. The size getters share one search that settles competing elements
 * by priority, then by value. Nothing is cached, so each call walks the components again.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UICast.h"

namespace engine {

namespace {
// Layout elements are UI behaviours; other components are skipped without a cross cast.
UIBehaviour* usable(Component* c) {
  UIBehaviour* b = classCast<UIBehaviour>(c);
  // Tests only the behaviour's own enabled flag, not whether its object is active.
  return b && b->enabled() ? b : nullptr;
}

// Returns the value from the highest priority that has one, the largest among equals, or the
// fallback when there is none.
template <class F>
float property(const RectTransform* rt, F&& get, float fallback) {
  if (!rt || !rt->gameObject()) return fallback;
  int best = INT_MIN;
  float result = fallback;
  for (auto& c : rt->gameObject()->components()) {
    UIBehaviour* b = usable(c.get());
    auto* e = uiInterface<ILayoutElement>(b);
    if (!e) continue;
    int p = e->layoutPriority();
    if (p < best) continue;
    float v = get(*e);
    // Skipped before best is raised, so an element without an opinion doesn't block lower
    // priorities: -1 at priority 1 with 30 and 50 at priority 0 gives 50.
    if (v < 0.0f) continue;
    if (p > best) {
      result = v;
      best = p;
    } else if (v > result) {
      result = v;
    }
  }
  return result;
}
}  // namespace

float LayoutUtility::getMinSize(const RectTransform* rt, int axis) {
  return axis == 0 ? property(rt, [](ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                   : property(rt, [](ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutUtility::getPreferredSize(const RectTransform* rt, int axis) {
  float pref = axis == 0 ? property(rt, [](ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                         : property(rt, [](ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
  // Preferred never falls below minimum: minimum 80 with preferred 50 gives 80.
  return std::max(getMinSize(rt, axis), pref);
}

float LayoutUtility::getFlexibleSize(const RectTransform* rt, int axis) {
  return axis == 0 ? property(rt, [](ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                   : property(rt, [](ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

bool LayoutUtility::ignoresLayout(const RectTransform* rt) {
  // Without a rectangle there is nothing to place, so it counts as ignored.
  if (!rt || !rt->gameObject()) return true;
  for (auto& c : rt->gameObject()->components()) {
    UIBehaviour* b = usable(c.get());
    auto* i = uiInterface<ILayoutIgnorer>(b);
    // One ignorer saying yes is enough; priority plays no part.
    if (i && i->ignoreLayout()) return true;
  }
  return false;
}

}  // namespace engine
