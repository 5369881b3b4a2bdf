#include "engine/ui/CanvasWalk.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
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

// Every component of every walked object is looked up each frame: a small direct-mapped
// table in front of the map answers most of them without hashing.
Kind kindOf(const Component* c) {
  struct Slot {
    const TypeInfo* type = nullptr;
    Kind kind = Kind::Other;
  };
  static Slot slots[256];
  static std::unordered_map<const TypeInfo*, Kind> kinds;
  const TypeInfo* t = &c->type();
  Slot& slot = slots[(reinterpret_cast<uintptr_t>(t) >> 4) & 255];
  if (slot.type == t) return slot.kind;
  auto it = kinds.find(t);
  if (it == kinds.end()) it = kinds.emplace(t, kindOfClass(t)).first;
  slot = {t, it->second};
  return it->second;
}

// What the walk reads of one object: its first live graphic, whether it masks or clips its
// children, and whether a nested canvas of its own ends the walk there. Each group and nested
// canvas met goes to `seen` first.
struct ObjectScan {
  Graphic* graphic = nullptr;
  Mask* mask = nullptr;
  bool clips = false;
  bool stops = false;
};

template <class Seen>
ObjectScan scan(GameObject* o, const Canvas* root, Seen&& seen) {
  ObjectScan s;
  for (auto& c : o->components()) {
    Component* comp = c.get();
    switch (kindOf(comp)) {
      case Kind::Graphic:
        if (auto* gr = static_cast<Graphic*>(comp); gr->isActiveAndEnabled() && !s.graphic) s.graphic = gr;
        break;
      case Kind::Canvas:
        if (auto* cv = static_cast<Canvas*>(comp); cv != root) {
          seen(cv);
          if (!cv->enabled() || cv->overrideSorting) {
            s.stops = true;
            return s;
          }
        }
        break;
      case Kind::Group: seen(static_cast<CanvasGroup*>(comp)); break;
      case Kind::Mask:
        if (auto* m = static_cast<Mask*>(comp); m->isActiveAndEnabled()) {
          s.mask = m;
          s.clips = true;
        }
        break;
      case Kind::RectMask:
        if (static_cast<RectMask2D*>(comp)->isActiveAndEnabled()) s.clips = true;
        break;
      case Kind::Other: break;
    }
  }
  return s;
}

void applyGroup(WalkState& st, const CanvasGroup* g) {
  if (g->ignoreParentGroups) {
    st.alpha = g->alpha();
    st.blocks = g->blocksRaycasts;
  } else {
    st.alpha *= g->alpha();
    st.blocks = st.blocks && g->blocksRaycasts;
  }
}

void walk(GameObject* o, const Canvas* root, WalkState st, int& depth, const std::function<void(const GraphicVisit&)>& fn) {
  if (!o->activeInHierarchy()) return;
  ObjectScan s = scan(o, root, [&st](auto* met) {
    if constexpr (std::is_same_v<decltype(met), CanvasGroup*>)
      if (met->enabled()) applyGroup(st, met);
  });
  if (s.stops) return;
  if (s.graphic) {
    GraphicVisit v;
    v.graphic = s.graphic;
    v.canvas = root;
    v.alpha = st.alpha;
    v.blocksRaycasts = st.blocks;
    v.clip = st.clip;
    v.visible = !s.mask || s.mask->showMaskGraphic;
    v.depth = depth++;
    fn(v);
  }
  if (s.clips)
    if (RectTransform* rt = RectTransform::of(o)) st.clip = intersect(st.clip, CanvasWalk::screenRect(rt));
  for (size_t i = 0; i < o->childCount(); ++i) walk(o->child(i), root, st, depth, fn);
}

// A canvas's graphics as the walk found them, with the groups and clipping rectangles above
// each one (top down), and the raw flags of the canvases and groups it read on the way.
// Graphics under the same groups and clips share one stretch of the kept chains.
struct KeptGraphic {
  Ref<Graphic> graphic;
  bool visible = true;
  int depth = 0;
  uint32_t groupsBegin = 0, groupsEnd = 0;
  uint32_t clipsBegin = 0, clipsEnd = 0;
};
struct KeptSwitch {
  Ref<Behaviour> behaviour;
  bool enabled = false;
  bool canvas = false;
  bool overrideSorting = false;  // of a canvas
};
struct Kept {
  Ref<Canvas> canvas;
  uint64_t generation = 0;
  std::vector<KeptSwitch> switches;
  std::vector<KeptGraphic> graphics;
  std::vector<Ref<CanvasGroup>> groups;
  std::vector<Ref<RectTransform>> clips;
};

// The groups or clips above the object being recorded, and where the kept chains hold them
// last (none after the stack changed).
template <class T>
struct ChainStack {
  std::vector<T*> items;
  bool stored = false;
  uint32_t begin = 0, end = 0;

  void push(T* item) {
    items.push_back(item);
    stored = false;
  }
  void popTo(size_t size) {
    if (items.size() == size) return;
    items.resize(size);
    stored = false;
  }
  void store(std::vector<Ref<T>>& chains, uint32_t& outBegin, uint32_t& outEnd) {
    if (!stored) {
      begin = uint32_t(chains.size());
      for (T* item : items) chains.emplace_back(item);
      end = uint32_t(chains.size());
      stored = true;
    }
    outBegin = begin;
    outEnd = end;
  }
};

// The walk above, keeping what it met instead of visiting.
void record(GameObject* o, const Canvas* root, ChainStack<CanvasGroup>& groups, ChainStack<RectTransform>& clips,
            int& depth, Kept& kept) {
  if (!o->activeInHierarchy()) return;
  size_t groupsHere = groups.items.size(), clipsHere = clips.items.size();
  ObjectScan s = scan(o, root, [&](auto* met) {
    if constexpr (std::is_same_v<decltype(met), Canvas*>) {
      kept.switches.push_back({Ref<Behaviour>(met), met->enabled(), true, met->overrideSorting});
    } else {
      kept.switches.push_back({Ref<Behaviour>(met), met->enabled(), false, false});
      if (met->enabled()) groups.push(met);
    }
  });
  if (!s.stops) {
    if (s.graphic) {
      KeptGraphic& k = kept.graphics.emplace_back();
      k.graphic = s.graphic;
      k.visible = !s.mask || s.mask->showMaskGraphic;
      k.depth = depth++;
      groups.store(kept.groups, k.groupsBegin, k.groupsEnd);
      clips.store(kept.clips, k.clipsBegin, k.clipsEnd);
    }
    if (s.clips)
      if (RectTransform* rt = RectTransform::of(o)) clips.push(rt);
    for (size_t i = 0; i < o->childCount(); ++i) record(o->child(i), root, groups, clips, depth, kept);
  }
  groups.popTo(groupsHere);
  clips.popTo(clipsHere);
}

// Whether the kept list still holds what a walk of the canvas would find.
bool current(const Kept& kept, const Canvas* canvas) {
  if (kept.canvas.get() != canvas || kept.generation != GameObject::structureGeneration()) return false;
  for (const KeptSwitch& s : kept.switches) {
    Behaviour* b = s.behaviour.get();
    if (!b || b->enabled() != s.enabled) return false;
    if (s.canvas && static_cast<Canvas*>(b)->overrideSorting != s.overrideSorting) return false;
  }
  for (const KeptGraphic& k : kept.graphics)
    if (!k.graphic) return false;
  for (auto& g : kept.groups)
    if (!g) return false;
  for (auto& rt : kept.clips)
    if (!rt) return false;
  return true;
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

void CanvasWalk::visitKept(Canvas* canvas, const std::function<void(const GraphicVisit&)>& fn,
                           bool raycastTargetsOnly) {
  if (!canvas || !canvas->gameObject()) return;
  static std::unordered_map<const Canvas*, Kept> lists;
  Kept& kept = lists[canvas];
  if (!current(kept, canvas)) {
    // Canvases gone since leave their lists here.
    std::erase_if(lists, [canvas](const auto& entry) { return entry.first != canvas && !entry.second.canvas; });
    // Cleared rather than replaced, so the lists keep their buffers.
    kept.switches.clear();
    kept.graphics.clear();
    kept.groups.clear();
    kept.clips.clear();
    kept.canvas = canvas;
    kept.generation = GameObject::structureGeneration();
    int depth = 0;
    ChainStack<CanvasGroup> groups;
    ChainStack<RectTransform> clips;
    record(canvas->gameObject(), canvas, groups, clips, depth, kept);
  }
  GameObject* o = canvas->gameObject();
  WalkState base;
  if (o->parent()) {
    base.alpha = CanvasGroup::alphaFor(o->parent());
    base.blocks = CanvasGroup::blocksRaycastsFor(o->parent());
  }
  for (const KeptGraphic& k : kept.graphics) {
    if (raycastTargetsOnly && !k.graphic->raycastTarget) continue;
    WalkState st = base;
    for (uint32_t i = k.groupsBegin; i < k.groupsEnd; ++i) applyGroup(st, kept.groups[i].get());
    if (raycastTargetsOnly && !st.blocks) continue;
    for (uint32_t i = k.clipsBegin; i < k.clipsEnd; ++i) st.clip = intersect(st.clip, screenRect(kept.clips[i].get()));
    GraphicVisit v;
    v.graphic = k.graphic.get();
    v.canvas = canvas;
    v.alpha = st.alpha;
    v.blocksRaycasts = st.blocks;
    v.clip = st.clip;
    v.visible = k.visible;
    v.depth = k.depth;
    fn(v);
  }
}

}  // namespace engine
