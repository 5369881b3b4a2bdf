#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UICast.h"

namespace engine {

namespace {
struct PassState {
  bool dirty = true;
  bool running = false;
  bool canvasesChanged = false;
  int64_t lastFrame = -1;
};
PassState& state() {
  static PassState s;
  return s;
}

void collect(GameObject* o, std::vector<GameObject*>& out) {
  if (!o->activeInHierarchy()) return;
  out.push_back(o);
  for (size_t i = 0; i < o->childCount(); ++i) collect(o->child(i), out);
}

// Layout parts are UI behaviours; other components are skipped without a cross cast.
template <class I, class F>
void each(GameObject* o, F&& fn) {
  for (auto& c : o->components()) {
    UIBehaviour* b = uiCast<UIBehaviour>(c.get());
    if (!b || !b->isActiveAndEnabled()) continue;
    if (auto* i = uiInterface<I>(b)) fn(*i);
  }
}

// Self controllers first, then the groups of the same object.
void controllers(GameObject* o, bool horizontal) {
  auto call = [horizontal](ILayoutController& c) { horizontal ? c.setLayoutHorizontal() : c.setLayoutVertical(); };
  each<ILayoutSelfController>(o, call);
  for (auto& c : o->components()) {
    UIBehaviour* b = uiCast<UIBehaviour>(c.get());
    if (!b || !b->isActiveAndEnabled() || uiInterface<ILayoutSelfController>(b)) continue;
    if (auto* i = uiInterface<ILayoutController>(b)) call(*i);
  }
}
}  // namespace

void LayoutRebuilder::canvasesChanged() {
  state().canvasesChanged = true;
  state().dirty = true;
}

void LayoutRebuilder::markDirty() {
  if (!state().running) state().dirty = true;
}

bool LayoutRebuilder::isDirty() { return state().dirty; }

void LayoutRebuilder::layoutSubtree(GameObject* root) {
  std::vector<GameObject*> order;
  collect(root, order);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    each<ILayoutElement>(*it, [](ILayoutElement& e) { e.calculateLayoutInputHorizontal(); });
  for (GameObject* o : order) controllers(o, true);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    each<ILayoutElement>(*it, [](ILayoutElement& e) { e.calculateLayoutInputVertical(); });
  for (GameObject* o : order) controllers(o, false);
}

void LayoutRebuilder::sweep(GameObject* root, std::vector<Ref<GameObject>>& resized, std::vector<Ref<GameObject>>& moved,
                            std::vector<Ref<GameObject>>* all) {
  std::vector<GameObject*> order;
  collect(root, order);
  for (GameObject* o : order) {
    if (all) all->emplace_back(o);
    RectTransform* rt = RectTransform::of(o);
    if (!rt) continue;
    rt->apply(false);
    Vector2 size = rt->rect().size();
    const void* parent = o->parent();
    if (rt->_seen) {
      if (size != rt->_seenSize) resized.emplace_back(o);
      if (parent != rt->_seenParent) moved.emplace_back(o);
    }
    rt->_seen = true;
    rt->_seenSize = size;
    rt->_seenParent = parent;
  }
}

namespace {
void tell(std::vector<Ref<GameObject>>& list, void (UIBehaviour::*fn)()) {
    for (auto& ref : list) {
      GameObject* o = ref.get();
      if (!o) continue;
      std::vector<Ref<UIBehaviour>> targets;
      for (auto& c : o->components())
        if (auto* b = uiCast<UIBehaviour>(c.get()); b && b->isActiveAndEnabled()) targets.emplace_back(b);
      for (auto& t : targets)
        if (UIBehaviour* b = t.get()) (b->*fn)();
    }
}
}  // namespace

void LayoutRebuilder::forceRebuild(RectTransform* rt) {
  if (!rt || !rt->gameObject()) return;
  PassState& s = state();
  bool was = s.running;
  s.running = true;
  layoutSubtree(rt->gameObject());
  rt->apply(true);
  s.running = was;
}

void LayoutRebuilder::rebuildAll() {
  PassState& s = state();
  if (s.running) return;
  s.running = true;
  s.dirty = false;
  s.lastFrame = Time::frameCount();
  std::vector<Ref<Canvas>> roots;
  for (Canvas* c : Canvas::enabledCanvases())
    if (c->isRootCanvas()) roots.emplace_back(c);
  for (auto& ref : roots) {
    Canvas* c = ref.get();
    if (!c) continue;
    if (auto* scaler = c->getComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) scaler->handle();
    c->placeRoot();
    layoutSubtree(c->gameObject());
  }
  std::vector<Ref<GameObject>> resized, moved, all;
  bool canvases = s.canvasesChanged;
  s.canvasesChanged = false;
  for (auto& ref : roots)
    if (Canvas* c = ref.get()) sweep(c->gameObject(), resized, moved, canvases ? &all : nullptr);
  s.running = false;
  // Outside the pass, so that what the callbacks change asks for another one.
  tell(moved, &UIBehaviour::onTransformParentChanged);
  tell(canvases ? all : moved, &UIBehaviour::onCanvasHierarchyChanged);
  tell(resized, &UIBehaviour::onRectTransformDimensionsChange);
}

void LayoutRebuilder::update() {
  PassState& s = state();
  if (s.dirty || s.lastFrame != Time::frameCount()) rebuildAll();
}

void LayoutRebuilder::reset() {
  state().dirty = true;
  state().lastFrame = -1;
}

void LayoutRebuilder::updateIfDirty() {
  if (state().dirty) rebuildAll();
}

}  // namespace engine
