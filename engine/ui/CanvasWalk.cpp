/*
 * Walks a canvas's object tree depth first and reports one graphic per object to a callback.
 * visit() seeds the state from the groups above the canvas, and walk() updates it with each
 * object's groups and masks before descending. The state is copied for each child, while the depth
 * counter is shared by the whole walk.
 */
#include "engine/ui/CanvasWalk.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UICast.h"

namespace engine {

namespace {
// An empty clip means unclipped, which differs from a clip of zero size.
struct WalkState {
  float alpha = 1.0f;
  bool blocks = true;
  std::optional<Rect> clip;
};

std::optional<Rect> intersect(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  float x0 = std::max(a->xMin(), b.xMin()), y0 = std::max(a->yMin(), b.yMin());
  float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
  // Rectangles that do not overlap give a zero-sized result instead of an inverted one.
  return Rect::minMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// What a component is to the walk, found once per class by climbing its chain (none of the
// kinds derives from another).
enum class Kind : uint8_t { Other, Graphic, Canvas, Group, Mask, RectMask };

Kind kindOfClass(const TypeInfo* type) {
  const TypeInfo* ui = &UIBehaviour::staticType();
  // The climb can stop at UIBehaviour because the kinds looked for all derive from it.
  for (const TypeInfo* t = type; t && t != ui; t = t->base()) {
    if (t == &Graphic::staticType()) return Kind::Graphic;
    if (t == &Canvas::staticType()) return Kind::Canvas;
    if (t == &CanvasGroup::staticType()) return Kind::Group;
    if (t == &Mask::staticType()) return Kind::Mask;
    if (t == &RectMask2D::staticType()) return Kind::RectMask;
  }
  return Kind::Other;
}

Kind kindOf(const Component* c) {
  // Each class climbs its chain once and is then looked up here. The static_casts in walk() rely
  // on this result.
  static std::unordered_map<const TypeInfo*, Kind> kinds;
  const TypeInfo* t = &c->type();
  auto it = kinds.find(t);
  if (it == kinds.end()) it = kinds.emplace(t, kindOfClass(t)).first;
  return it->second;
}

// Taking st by value keeps one child's groups and clips from reaching its siblings; depth goes by
// reference so that numbers keep rising across the tree.
void walk(GameObject* o, const Canvas* root, WalkState st, int& depth, const std::function<void(const GraphicVisit&)>& fn) {
  if (!o->activeInHierarchy()) return;
  Mask* mask = nullptr;
  bool clips = false;
  Graphic* graphic = nullptr;
  for (auto& c : o->components()) {
    Component* comp = c.get();
    switch (kindOf(comp)) {
      case Kind::Graphic:
        // Only the first enabled graphic of an object is reported.
        if (auto* gr = static_cast<Graphic*>(comp); gr->isActiveAndEnabled() && !graphic) graphic = gr;
        break;
      case Kind::Canvas:
        // Returning drops the object's own graphic and its whole subtree, whatever the component
        // order, because the graphic is reported only after this loop. The walked canvas itself is
        // exempt.
        if (auto* cv = static_cast<Canvas*>(comp); cv != root && (!cv->enabled() || cv->overrideSorting)) return;
        break;
      case Kind::Group:
        if (auto* g = static_cast<CanvasGroup*>(comp); g->enabled()) {
          if (g->ignoreParentGroups) {
            // Replaces the inherited value: under a parent alpha of 0.5, a group of 0.8 gives 0.8,
            // not 0.4.
            st.alpha = g->alpha();
            st.blocks = g->blocksRaycasts;
          } else {
            st.alpha *= g->alpha();
            st.blocks = st.blocks && g->blocksRaycasts;
          }
        }
        break;
      case Kind::Mask:
        if (auto* m = static_cast<Mask*>(comp); m->isActiveAndEnabled()) {
          mask = m;
          clips = true;
        }
        break;
      case Kind::RectMask:
        if (static_cast<RectMask2D*>(comp)->isActiveAndEnabled()) clips = true;
        break;
      case Kind::Other: break;
    }
  }
  if (graphic) {
    GraphicVisit v;
    v.graphic = graphic;
    v.canvas = root;
    v.alpha = st.alpha;
    v.blocksRaycasts = st.blocks;
    v.clip = st.clip;
    // A hidden mask graphic is still reported and still uses up a depth; the callback decides what
    // to do with it.
    v.visible = !mask || mask->showMaskGraphic;
    v.depth = depth++;
    fn(v);
  }
  // Comes after the report, so a mask clips its children but not its own graphic.
  if (clips)
    if (RectTransform* rt = RectTransform::of(o)) st.clip = intersect(st.clip, CanvasWalk::screenRect(rt));
  for (size_t i = 0; i < o->childCount(); ++i) walk(o->child(i), root, st, depth, fn);
}
}  // namespace

Rect CanvasWalk::screenRect(const RectTransform* rt) {
  Vector3 w[4];
  // All four corners are needed, since a rotated rectangle's box can be set by any of them.
  rt->getWorldCorners(w);
  Canvas* c = Canvas::findFor(rt->gameObject());
  Vector2 s = c ? c->worldToScreen(w[0]) : Vector2{w[0].x, w[0].y};
  float x0 = s.x, y0 = s.y, x1 = s.x, y1 = s.y;
  for (int i = 1; i < 4; ++i) {
    s = c ? c->worldToScreen(w[i]) : Vector2{w[i].x, w[i].y};
    x0 = std::min(x0, s.x);
    y0 = std::min(y0, s.y);
    x1 = std::max(x1, s.x);
    y1 = std::max(y1, s.y);
  }
  return Rect::minMaxRect(x0, y0, x1, y1);
}

void CanvasWalk::visit(Canvas* canvas, const std::function<void(const GraphicVisit&)>& fn) {
  if (!canvas || !canvas->gameObject()) return;
  GameObject* o = canvas->gameObject();
  WalkState st;
  if (o->parent()) {
    // Starts at the parent because walk() applies the groups on the canvas's own object; starting
    // there would count an alpha of 0.5 twice, as 0.25.
    st.alpha = CanvasGroup::alphaFor(o->parent());
    st.blocks = CanvasGroup::blocksRaycastsFor(o->parent());
  }
  int depth = 0;
  walk(o, canvas, st, depth, fn);
}

}  // namespace engine
