/*
 * Decides where each canvas sits, which camera and sorting layer apply to it, and when it is
 * drawn. Enabling a canvas puts it in a shared list and registers a render hook; disabling undoes
 * both. When the hook runs, it brings the layout up to date and then draws, but only for a canvas
 * that draws itself. Lookups walk up the parent chain on each call, so they follow reparenting and
 * enabled flags without a cache.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UICast.h"
#include "engine/ui/UIRenderer.h"

namespace engine {

TW_REGISTER(Canvas) {
  r.field("renderMode", &Canvas::renderMode);
  r.field("worldCamera", &Canvas::worldCamera);
  r.field("planeDistance", &Canvas::planeDistance);
  r.field("sortingOrder", &Canvas::sortingOrder);
  r.field("sortingLayerName", &Canvas::sortingLayerName);
  r.field("overrideSorting", &Canvas::overrideSorting);
  r.field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
  r.property("scaleFactor", &Canvas::scaleFactor, &Canvas::setScaleFactor);
}

namespace {
std::vector<Canvas*>& enabledList() {
  static std::vector<Canvas*> list;
  return list;
}
}  // namespace

const std::vector<Canvas*>& Canvas::enabledCanvases() { return enabledList(); }

void Canvas::setScaleFactor(float f) {
  // Written as a negated test so that NaN is refused along with zero and negatives; placeRoot
  // divides by this factor.
  if (!(f > 0.0f)) return;
  // Setting the same factor again, as a per-frame caller might, requests no layout.
  if (f != _scaleFactor) LayoutRebuilder::markDirty();
  _scaleFactor = f;
}

Canvas* Canvas::findFor(const GameObject* object) {
  for (const GameObject* o = object; o; o = o->parent())
    for (auto& c : o->components())
      if (auto* cv = classCast<Canvas>(c.get()); cv && cv->enabled()) return cv;
  return nullptr;
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  GameObject* go = gameObject();
  // The walk doesn't stop at the first hit: each enabled canvas higher up replaces the last, so
  // the outermost wins. Disabled ones are passed over.
  for (GameObject* o = go ? go->parent() : nullptr; o; o = o->parent())
    for (auto& comp : o->components())
      if (Canvas* c = classCast<Canvas>(comp.get()); c && c->enabled()) {
        root = c;
        break;
      }
  return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

int Canvas::sortingLayerValue() const { return SortingLayers::value(sortingCanvas()->sortingLayerName); }

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  switch (root->renderMode) {
    case RenderMode::ScreenSpaceOverlay: return nullptr;
    // Null when no camera is set. worldToScreen then takes world x and y as pixels, which matches
    // placeRoot laying such a canvas out like an overlay.
    case RenderMode::ScreenSpaceCamera: return root->worldCamera.get();
    case RenderMode::WorldSpace: return root->worldCamera ? root->worldCamera.get() : Camera::main();
  }
  return nullptr;
}

Vector2 Canvas::worldToScreen(Vector3 world) const {
  if (Camera* cam = eventCamera()) {
    Vector3 s = cam->worldToScreenPoint(world);
    return {s.x, s.y};
  }
  return {world.x, world.y};
}

Vector2 Canvas::screenSize() { return {float(Screen::width()), float(Screen::height())}; }

bool Canvas::placeRoot() {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
  // A camera canvas without its camera is placed like an overlay.
  bool driven = renderMode != RenderMode::WorldSpace;
  // Written before the world-space return, so switching a canvas to world space also clears the
  // flag.
  rt->_drivenByCanvas = driven;
  if (!driven) return false;
  Vector2 screen = screenSize();
  // A 1920x1080 screen with factor 2 gives a 960x540 rectangle, drawn at scale 2 around (960,
  // 540).
  Vector2 size = screen / _scaleFactor;
  // Must be compared before the assignments below overwrite the old values. Position is left out:
  // a move alone is not reported as a resize.
  bool resized = rt->_sizeDelta != size || rt->_anchorMin != Vector2() || rt->_anchorMax != Vector2() ||
                 rt->_pivot != Vector2(0.5f, 0.5f);
  rt->_anchorMin = rt->_anchorMax = Vector2();
  rt->_pivot = {0.5f, 0.5f};
  rt->_sizeDelta = size;
  rt->_anchoredPosition = {screen.x * 0.5f, screen.y * 0.5f, 0.0f};
  Transform* t = transform();
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  float scale = _scaleFactor;
  if (cam) {
    // In front of the camera, filling its view at the plane distance.
    Transform* ct = cam->transform();
    float viewHeight = cam->orthographic ? 2.0f * cam->orthographicSize
                                         : 2.0f * planeDistance * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    position = ct->position() + cam->viewDirection() * planeDistance;
    rotation = ct->rotation();
    // With orthographicSize 5, a screen 1000 pixels high and factor 2, the view is 10 units high
    // and the scale 0.02; the 500-unit rectangle then spans exactly 10. The max keeps a
    // zero-height screen from dividing by zero.
    scale = viewHeight * _scaleFactor / std::max(1.0f, screen.y);
  } else {
    position = {screen.x * 0.5f, screen.y * 0.5f, 0.0f};
  }
  if (t->position() != position) t->setPosition(position);
  if (t->rotation() != rotation) t->setRotation(rotation);
  Vector3 s{scale, scale, scale};
  if (t->localScale() != s) t->setLocalScale(s);
  if (resized) rt->apply(true);
  return resized;
}

void Canvas::addHook() {
  if (_hook >= 0) return;
  Ref<Canvas> self(this);
  // The callback holds a Ref instead of a bare pointer and checks it on each run. Layout is
  // updated before drawing so the draw sees current rectangles.
  _hook = RenderHooks::add([self](RenderQueue& queue) {
    Canvas* c = self.get();
    if (!c || !c->isActiveAndEnabled() || !c->drawsItself()) return;
    LayoutRebuilder::update();
    UIRenderer::draw(c, queue);
  });
}

void Canvas::removeHook() {
  if (_hook < 0) return;
  RenderHooks::remove(_hook);
  _hook = -1;
}

void Canvas::onEnable() {
  UIBehaviour::onEnable();
  enabledList().push_back(this);
  addHook();
  LayoutRebuilder::canvasesChanged();
}

void Canvas::onDisable() {
  UIBehaviour::onDisable();
  auto& l = enabledList();
  // Erased before canvasesChanged is called, so the list no longer holds this canvas by then; the
  // emptiness test below relies on it too.
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  removeHook();
  LayoutRebuilder::canvasesChanged();
  if (l.empty()) LayoutRebuilder::reset();
}

// Does nothing if onDisable already removed the hook, since _hook is then -1.
void Canvas::onDestroy() { removeHook(); }

}  // namespace engine
