/*
 * Derives one scale factor from the screen size and the settings and writes it to the canvas on
 * the same object. handle() asks factorFor(), which runs computeScaleFactor() again only when an
 * input differs from the last call. A setting the computation newly reads must therefore also go
 * into Inputs and its comparison, or a stale factor is returned.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UICast.h"

namespace engine {

TW_REGISTER(CanvasScaler) {
  r.field("uiScaleMode", &CanvasScaler::uiScaleMode);
  r.field("scaleFactor", &CanvasScaler::scaleFactor);
  r.field("referenceResolution", &CanvasScaler::referenceResolution);
  r.field("screenMatchMode", &CanvasScaler::screenMatchMode);
  r.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  r.field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

float CanvasScaler::computeScaleFactor(Vector2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  // An empty size on either side would put a division by zero or the logarithm of zero into the
  // steps below.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  float kx = screen.x / referenceResolution.x;
  float ky = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(kx, ky);
    case ScreenMatchMode::Shrink: return std::max(kx, ky);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blending the logarithms treats doubling and halving alike.
  float m = Mathf::clamp01(matchWidthOrHeight);
  // With a reference of 800x600 and a screen of 1600x900, kx is 2 and ky 1.5: Expand gives 1.5,
  // Shrink 2, and a match of 0.5 about 1.73, the square root of 2 * 1.5.
  float logScale = Mathf::lerpUnclamped(std::log2(kx), std::log2(ky), m);
  return std::exp2(logScale);
}

namespace {
// Bit for bit, so that the kept factor is the one a fresh computation gives (NaN and -0 too).
bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool same(Vector2 a, Vector2 b) { return same(a.x, b.x) && same(a.y, b.y); }
}  // namespace

float CanvasScaler::factorFor(Vector2 screen) {
  Inputs now{uiScaleMode, scaleFactor, referenceResolution, screenMatchMode, matchWidthOrHeight, screen};
  // _computed keeps the first call from matching the zeroed _inputs.
  bool unchanged = _computed && now.mode == _inputs.mode && same(now.scaleFactor, _inputs.scaleFactor) &&
                   same(now.referenceResolution, _inputs.referenceResolution) && now.matchMode == _inputs.matchMode &&
                   same(now.match, _inputs.match) && same(now.screen, _inputs.screen);
  if (!unchanged) {
    _factor = computeScaleFactor(screen);
    _inputs = now;
    _computed = true;
  }
  return _factor;
}

void CanvasScaler::handle() {
  Canvas* c = _canvas.of(gameObject());
  if (!c || !c->isRootCanvas() || c->renderMode == RenderMode::WorldSpace) return;
  c->setScaleFactor(factorFor(Canvas::screenSize()));
  // Copied on every call, so it needs no place in Inputs.
  c->referencePixelsPerUnit = referencePixelsPerUnit;
}

}  // namespace engine
