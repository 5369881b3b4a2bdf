/*
 * Builds a graphic's mesh, hit-tests it and computes its cross-fade tint. Mesh building starts
 * from a quad over the rectangle, or a subclass's override, and passes it through the enabled
 * modifiers. A fade is stored as two end colours, a start time and a duration, and nothing
 * advances it per frame: tint() works out the current value whenever asked.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UICast.h"

namespace engine {

TW_REGISTER(Graphic) {
  r.property("color", &Graphic::color, &Graphic::setColor);
  r.field("raycastTarget", &Graphic::raycastTarget);
}

TW_REGISTER(BaseMeshEffect) {}

Rect Graphic::drawRect() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->rect() : Rect();
}

void Graphic::onPopulateMesh(VertexHelper& vh) {
  vh.clear();
  Rect r = drawRect();
  vh.addRect(r.xMin(), r.yMin(), r.xMax(), r.yMax(), _color, {0, 0}, {1, 1});
}

void Graphic::buildMesh(VertexHelper& vh) {
  vh.clear();
  onPopulateMesh(vh);
  if (!gameObject()) return;
  // Modifiers run in component order, each changing the mesh the previous one left.
  for (auto& c : gameObject()->components())
    if (auto* e = classCast<BaseMeshEffect>(c.get()); e && e->isActiveAndEnabled()) e->modifyMesh(vh);
}

namespace {
double clockNow(bool unscaled) { return unscaled ? Time::unscaledTime() : Time::time(); }
}  // namespace

Color Graphic::tint() const {
  // Also keeps a zero duration out of the division below.
  if (_fadeDuration <= 0.0f) return _tintTo;
  // A 2-second fade begun at 10 gives t = 0.25 at 10.5.
  float t = float((clockNow(_fadeUnscaled) - _fadeStart) / double(_fadeDuration));
  return Color::lerp(_tintFrom, _tintTo, t);
}

void Graphic::crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  // Must be read before the fade fields are overwritten; starting from it lets a new fade
  // interrupt a running one without a jump.
  Color now = tint();
  if (!useAlpha) target.a = now.a;
  _tintFrom = now;
  _tintTo = target;
  _fadeDuration = duration;
  _fadeUnscaled = ignoreTimeScale;
  _fadeStart = clockNow(ignoreTimeScale);
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  Color target = tint();
  // Red, green and blue stay at their current values, so a colour fade under way stops there.
  target.a = alpha;
  crossFadeColor(target, duration, ignoreTimeScale, true);
}

bool Graphic::raycast(Vector2 screenPoint) const {
  RectTransform* rt = rectTransform();
  return rt && RectTransformUtility::rectangleContainsScreenPoint(rt, screenPoint) && isRaycastLocationValid(screenPoint);
}

}  // namespace engine
