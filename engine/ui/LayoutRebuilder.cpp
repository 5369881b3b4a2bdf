#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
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
// An element size that a controller reads, as the last pass saw it.
struct Watched {
  Ref<UIBehaviour> owner;
  ILayoutElement* element = nullptr;
  ILayoutIgnorer* ignorer = nullptr;
  float sizes[6] = {};
  int priority = 0;
  bool ignore = false;
};

void readSizes(const ILayoutElement& e, float out[6]) {
  out[0] = e.minWidth();
  out[1] = e.preferredWidth();
  out[2] = e.flexibleWidth();
  out[3] = e.minHeight();
  out[4] = e.preferredHeight();
  out[5] = e.flexibleHeight();
}

struct PassState {
  bool dirty = true;
  bool running = false;
  bool canvasesChanged = false;
  int64_t passes = 0;
  // A pass changed rectangles that it had read already (a group placing a child before that
  // child's own controller sized it): the next frame's pass lays out again, until one
  // changes nothing.
  bool changedInPass = false;
  bool again = false;
  int64_t againAfter = -1;  // the frame of the pass that asked
  std::vector<Watched> watched;
  std::vector<GameObject*> order;  // kept between passes for its buffer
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
    UIBehaviour* b = classCast<UIBehaviour>(c.get());
    if (!b || !b->isActiveAndEnabled()) continue;
    if (auto* i = uiInterface<I>(b)) fn(*i);
  }
}

// Self controllers first, then the groups of the same object.
void controllers(GameObject* o, bool horizontal) {
  auto call = [horizontal](ILayoutController& c) { horizontal ? c.setLayoutHorizontal() : c.setLayoutVertical(); };
  each<ILayoutSelfController>(o, call);
  for (auto& c : o->components()) {
    UIBehaviour* b = classCast<UIBehaviour>(c.get());
    if (!b || !b->isActiveAndEnabled() || uiInterface<ILayoutSelfController>(b)) continue;
    if (auto* i = uiInterface<ILayoutController>(b)) call(*i);
  }
}
// Whether an enabled controller on the object sets its children's rectangles (a group), or
// its own (a self controller).
bool hasController(GameObject* o, bool self) {
  if (!o) return false;
  for (auto& c : o->components()) {
    UIBehaviour* b = classCast<UIBehaviour>(c.get());
    if (!b || !b->isActiveAndEnabled()) continue;
    bool isSelf = uiInterface<ILayoutSelfController>(b) != nullptr;
    if (self ? isSelf : (!isSelf && uiInterface<ILayoutController>(b))) return true;
  }
  return false;
}

// Keeps the sizes of the object's elements when a controller reads them: a group on the
// parent or a self controller on the object. Controllers' own sizes follow from their
// children, which are watched themselves.
void watch(GameObject* o, std::vector<Watched>& out) {
  if (!hasController(o->parent(), false) && !hasController(o, true)) return;
  for (auto& c : o->components()) {
    UIBehaviour* b = classCast<UIBehaviour>(c.get());
    if (!b || !b->isActiveAndEnabled() || uiInterface<ILayoutController>(b)) continue;
    ILayoutElement* e = uiInterface<ILayoutElement>(b);
    ILayoutIgnorer* ig = uiInterface<ILayoutIgnorer>(b);
    if (!e && !ig) continue;
    Watched& w = out.emplace_back();
    w.owner = Ref<UIBehaviour>(b);
    w.element = e;
    w.ignorer = ig;
    if (e) {
      readSizes(*e, w.sizes);
      w.priority = e->layoutPriority();
    }
    if (ig) w.ignore = ig->ignoreLayout();
  }
}
}  // namespace

void LayoutRebuilder::canvasesChanged() {
  state().canvasesChanged = true;
  state().dirty = true;
  GameObject::setHierarchyListener(&LayoutRebuilder::hierarchyChanged);
}

void LayoutRebuilder::hierarchyChanged(GameObject* object) {
  if (RectTransform::of(object)) markDirty();
}

int64_t LayoutRebuilder::passCount() { return state().passes; }

void LayoutRebuilder::checkInputs() {
  PassState& s = state();
  if (s.running) return;
  for (Canvas* c : Canvas::enabledCanvases()) {
    if (!c->isRootCanvas()) continue;
    if (auto* scaler = c->_scaler.of(c->gameObject()); scaler && scaler->isActiveAndEnabled()) scaler->handle();
    if (c->placeRoot()) s.dirty = true;
  }
  if (s.dirty) return;
  for (const Watched& w : s.watched) {
    UIBehaviour* b = w.owner.get();
    if (!b || !b->isActiveAndEnabled()) {
      s.dirty = true;
      return;
    }
    if (w.element) {
      float now[6];
      readSizes(*w.element, now);
      if (!std::equal(now, now + 6, w.sizes) || w.element->layoutPriority() != w.priority) {
        s.dirty = true;
        return;
      }
    }
    if (w.ignorer && w.ignorer->ignoreLayout() != w.ignore) {
      s.dirty = true;
      return;
    }
  }
}

void LayoutRebuilder::markDirty() {
  if (state().running) state().changedInPass = true;
  else state().dirty = true;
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
  std::vector<GameObject*>& order = state().order;
  order.clear();
  collect(root, order);
  for (GameObject* o : order) {
    if (all) all->emplace_back(o);
    watch(o, state().watched);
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
        if (auto* b = classCast<UIBehaviour>(c.get()); b && b->isActiveAndEnabled()) targets.emplace_back(b);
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
  // The frame's pass still tells the objects that changed.
  if (!was) s.dirty = true;
}

void LayoutRebuilder::rebuildAll() {
  PassState& s = state();
  if (s.running) return;
  s.running = true;
  s.dirty = false;
  ++s.passes;
  s.changedInPass = false;
  s.watched.clear();
  std::vector<Ref<Canvas>> roots;
  for (Canvas* c : Canvas::enabledCanvases())
    if (c->isRootCanvas()) roots.emplace_back(c);
  for (auto& ref : roots) {
    Canvas* c = ref.get();
    if (!c) continue;
    if (auto* scaler = c->_scaler.of(c->gameObject()); scaler && scaler->isActiveAndEnabled()) scaler->handle();
    c->placeRoot();
    layoutSubtree(c->gameObject());
  }
  std::vector<Ref<GameObject>> resized, moved, all;
  bool canvases = s.canvasesChanged;
  s.canvasesChanged = false;
  for (auto& ref : roots)
    if (Canvas* c = ref.get()) sweep(c->gameObject(), resized, moved, canvases ? &all : nullptr);
  s.running = false;
  if (s.changedInPass) {
    s.again = true;
    s.againAfter = Time::frameCount();
  }
  // Outside the pass, so that what the callbacks change asks for another one.
  tell(moved, &UIBehaviour::onTransformParentChanged);
  tell(canvases ? all : moved, &UIBehaviour::onCanvasHierarchyChanged);
  tell(resized, &UIBehaviour::onRectTransformDimensionsChange);
}

void LayoutRebuilder::update() {
  PassState& s = state();
  if (s.again && Time::frameCount() != s.againAfter) {
    s.again = false;
    s.dirty = true;
  }
  updateIfDirty();
}

void LayoutRebuilder::reset() {
  state().dirty = true;
  state().watched.clear();
}

void LayoutRebuilder::updateIfDirty() {
  checkInputs();
  if (state().dirty) rebuildAll();
}

}  // namespace engine
