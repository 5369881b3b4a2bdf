/*
 * Turns the state of pointer button 0 into calls on UI handlers. Enabled systems share one list,
 * and update() does work only for the last of them. Each frame process() raycasts at the pointer,
 * then runs press, release, hover and drag in that order. These steps work on the one _pointer
 * record, which carries the hovered, pressed and dragged objects from frame to frame. Handlers may
 * destroy objects or change that record, so its references are read again after calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

TW_REGISTER(EventSystem) { r.field("pixelDragThreshold", &EventSystem::pixelDragThreshold); }

namespace {
std::vector<EventSystem*>& systems() {
  static std::vector<EventSystem*> s;
  return s;
}

int modeRank(const Canvas* c) {
  switch (c->renderMode) {
    case RenderMode::ScreenSpaceOverlay: return 2;
    // Without an event camera such a canvas ranks with the overlays.
    case RenderMode::ScreenSpaceCamera: return c->eventCamera() ? 1 : 2;
    case RenderMode::WorldSpace: return 0;
  }
  return 0;
}
}  // namespace

EventSystem* EventSystem::current() { return systems().empty() ? nullptr : systems().back(); }

void EventSystem::onEnable() {
  UIBehaviour::onEnable();
  systems().push_back(this);
}

void EventSystem::onDisable() {
  UIBehaviour::onDisable();
  auto& s = systems();
  // Removes this system wherever it stands in the list; if it was the last, the one enabled before
  // it becomes current.
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Press, hover and drag state is dropped without sending up, exit or end drag; the selection
  // stays.
  _pointer = PointerEventData();
  _hasLast = false;
}

std::vector<RaycastResult> EventSystem::raycastAll(Vector2 point) {
  // Pending layout is applied first, so the hit tests below see the rectangles in their final
  // place.
  LayoutRebuilder::updateIfDirty();
  struct Hit {
    RaycastResult r;
    int rank;
  };
  std::vector<Hit> hits;
  for (Canvas* c : Canvas::enabledCanvases()) {
    if (!c->isActiveAndEnabled() || !c->drawsItself()) continue;
    int rank = modeRank(c);
    int layer = c->sortingLayerValue();
    Camera* camera = c->eventCamera();
    CanvasWalk::visitKept(c, [&](const GraphicVisit& v) {
      // The clip's edges count as inside. This test needs no more than four comparisons, so it
      // comes before the rectangle and graphic tests.
      if (v.clip && !(point.x >= v.clip->xMin() && point.x <= v.clip->xMax() && point.y >= v.clip->yMin() &&
                      point.y <= v.clip->yMax()))
        return;
      RectTransform* rt = v.graphic->rectTransform();
      if (!RectTransformUtility::rectangleContainsScreenPoint(rt, point, camera)) return;
      if (!v.graphic->isRaycastLocationValid(point)) return;
      Hit h;
      h.r.gameObject = v.graphic->gameObject();
      h.r.graphic = v.graphic;
      h.r.canvas = c;
      h.r.screenPosition = point;
      h.r.depth = v.depth;
      h.r.sortingLayer = layer;
      h.r.sortingOrder = c->sortingOrder;
      h.rank = rank;
      hits.push_back(h);
    }, true);
  }
  // Comparing with > sorts the largest first, and a later field counts only when the earlier ones
  // tie: an overlay with sorting order 0 still beats a world canvas with order 100.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return std::tie(a.rank, a.r.sortingLayer, a.r.sortingOrder, a.r.depth) >
           std::tie(b.rank, b.r.sortingLayer, b.r.sortingOrder, b.r.depth);
  });
  std::vector<RaycastResult> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.r);
  return out;
}

bool EventSystem::isPointerOverUI() { return !raycastAll(Input::pointerPosition()).empty(); }

void EventSystem::setSelectedGameObject(GameObject* object) {
  if (object == _selected.get()) return;
  BaseEventData e;
  if (GameObject* old = _selected.get()) {
    // Cleared before the call, so a deselect handler already finds nothing selected, and clearing
    // the selection again from there returns at once.
    _selected.reset();
    ExecuteEvents::execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.onDeselect(e); });
  }
  _selected = object;
  if (object) ExecuteEvents::execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.onSelect(e); });
}

void EventSystem::update() {
  if (current() == this) process();
}

void EventSystem::process() {
  PointerEventData& p = _pointer;
  Vector2 pos = Input::pointerPosition();
  // The first frame after enabling has no earlier position, so its delta is zero rather than a
  // jump.
  p.delta = _hasLast ? pos - _lastPosition : Vector2();
  _lastPosition = pos;
  _hasLast = true;
  p.position = pos;
  auto hits = raycastAll(pos);
  p.pointerCurrentRaycast = hits.empty() ? RaycastResult() : hits.front();
  GameObject* over = p.pointerCurrentRaycast.gameObject.get();

  // Press runs before release so that a tap that begins and ends within one frame still gets both;
  // drag is then skipped.
  if (Input::pointerPressed(0)) press(over);
  if (Input::pointerReleased(0)) release(over);
  hover(over);
  if (Input::pointerHeld(0) && !Input::pointerReleased(0)) drag();
}

void EventSystem::press(GameObject* over) {
  PointerEventData& p = _pointer;
  p.eligibleForClick = true;
  // Also keeps drag() from acting in the frame of the press, since it returns on a zero delta.
  p.delta = Vector2();
  p.dragging = false;
  // Set before the potential-drag call below, so that a handler can turn the threshold off for
  // this press.
  p.useDragThreshold = true;
  p.pressPosition = p.position;
  p.pointerPressRaycast = p.pointerCurrentRaycast;
  // A press elsewhere than on the selected object clears the selection.
  if (ExecuteEvents::getEventHandler<ISelectHandler>(over) != _selected.get()) setSelectedGameObject(nullptr);
  // The object gets its enter before its down, even if the pointer arrived in this same frame.
  hover(over);

  GameObject* pressed = ExecuteEvents::executeHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.onPointerDown(p); });
  // An object that handles clicks but not presses still becomes the pressed one, otherwise its
  // release could not click.
  if (!pressed) pressed = ExecuteEvents::getEventHandler<IPointerClickHandler>(over);
  double now = Time::unscaledTime();
  // The time runs from press to press: presses on one object at 1.0, 1.2 and 1.4 seconds count 1,
  // 2 and 3, and one at 1.8 starts again at 1.
  if (pressed && pressed == p.lastPress.get() && now - p.clickTime < 0.3) ++p.clickCount;
  else p.clickCount = 1;
  p.clickTime = now;
  p.pointerPress = pressed;
  p.rawPointerPress = over;
  p.pointerDrag = ExecuteEvents::getEventHandler<IDragHandler>(over);
  if (GameObject* d = p.pointerDrag.get())
    ExecuteEvents::execute<IInitializePotentialDragHandler>(d, [&](IInitializePotentialDragHandler& h) { h.onInitializePotentialDrag(p); });
}

void EventSystem::release(GameObject* over) {
  PointerEventData& p = _pointer;
  if (GameObject* pressed = p.pointerPress.get())
    ExecuteEvents::execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.onPointerUp(p); });
  GameObject* clickHandler = ExecuteEvents::getEventHandler<IPointerClickHandler>(over);
  GameObject* pressed = p.pointerPress.get();
  // A click needs the nearest click handler under the release to be the pressed object itself; a
  // drop is sent only when no click is.
  if (pressed && pressed == clickHandler && p.eligibleForClick) {
    ExecuteEvents::execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.onPointerClick(p); });
  } else if (p.pointerDrag.get() && p.dragging) {
    ExecuteEvents::executeHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.onDrop(p); });
  }
  p.eligibleForClick = false;
  // Copied before the reset, as the next press compares against it to count clicks. It is null if
  // a drag took the press away.
  p.lastPress = p.pointerPress;
  p.pointerPress.reset();
  p.rawPointerPress.reset();
  // End drag follows the drop, and both run while dragging and pointerDrag are still set.
  if (GameObject* d = p.pointerDrag.get(); d && p.dragging)
    ExecuteEvents::execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.onEndDrag(p); });
  p.dragging = false;
  p.pointerDrag.reset();
}

void EventSystem::hover(GameObject* over) {
  PointerEventData& p = _pointer;
  GameObject* old = p.pointerEnter.get();
  if (old == over) return;
  // The deepest object both chains share keeps the pointer; the others leave or enter.
  auto isAncestorOf = [](GameObject* a, GameObject* b) {
    for (GameObject* o = b; o; o = o->parent())
      if (o == a) return true;
    return false;
  };
  GameObject* common = nullptr;
  // Climbing from the old object, the first ancestor of the new one is the deepest shared. Moving
  // from one button to its sibling in a panel thus leaves the panel without exit or enter. If
  // either side is null, the other's whole chain leaves or enters.
  for (GameObject* o = old; o && over; o = o->parent())
    if (isAncestorOf(o, over)) {
      common = o;
      break;
    }
  // Both chains are collected before any handler runs, because a handler may reparent or destroy
  // objects in them.
  std::vector<Ref<GameObject>> leaving;
  for (GameObject* o = old; o && o != common; o = o->parent()) leaving.emplace_back(o);
  std::vector<Ref<GameObject>> entering;
  for (GameObject* o = over; o && o != common; o = o->parent()) entering.emplace_back(o);
  p.pointerEnter = over;
  for (auto& r : leaving)
    if (GameObject* o = r.get()) ExecuteEvents::execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.onPointerExit(p); });
  // Enters run from parent to child, the reverse of the exits.
  for (auto it = entering.rbegin(); it != entering.rend(); ++it)
    if (GameObject* o = it->get()) ExecuteEvents::execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.onPointerEnter(p); });
}

void EventSystem::drag() {
  PointerEventData& p = _pointer;
  GameObject* d = p.pointerDrag.get();
  if (!d || p.delta == Vector2()) return;
  if (!p.dragging) {
    float t = float(pixelDragThreshold);
    // Measured from the press point and compared as squares: with a threshold of 5, a move of 3 by
    // 4 pixels gives 25, which is not below 25, so the drag begins.
    if (p.useDragThreshold && (p.position - p.pressPosition).sqrMagnitude() < t * t) return;
    ExecuteEvents::execute<IBeginDragHandler>(d, [&](IBeginDragHandler& h) { h.onBeginDrag(p); });
    p.dragging = true;
  }
  // A drag takes the pointer from a pressed object that does not drag itself.
  if (GameObject* pressed = p.pointerPress.get(); pressed && pressed != d) {
    ExecuteEvents::execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.onPointerUp(p); });
    // The release that ends this drag then sends no click.
    p.eligibleForClick = false;
    p.pointerPress.reset();
    p.rawPointerPress.reset();
  }
  if (GameObject* dd = p.pointerDrag.get())
    ExecuteEvents::execute<IDragHandler>(dd, [&](IDragHandler& h) { h.onDrag(p); });
}

}  // namespace engine
