/*
 * Switches a canvas scaler and a content rectangle between a tall-screen layout and a normal one.
 * Creation calls adjust, which compares the screen's height/width ratio with the limit, sets the
 * scaler and passes the same decision to setMargins. Both outcomes write their values in full, so
 * adjust can run again after a size change and undo an earlier result.
 */
#include "ui/screen/UltraWideScreenModifier.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Screen.h"

using namespace engine;

TW_REGISTER(UltraWideScreenModifier) {
  r.field("canvasScaler", &UltraWideScreenModifier::canvasScaler);
  r.field("content", &UltraWideScreenModifier::content);
  r.field("changeCanvasScaledToUseWidth", &UltraWideScreenModifier::changeCanvasScaledToUseWidth);
  r.field("ultraWideScreenAspectLimit", &UltraWideScreenModifier::ultraWideScreenAspectLimit);
  r.field("portrait", &UltraWideScreenModifier::portrait);
  r.field("applyMarginsOnIOS", &UltraWideScreenModifier::applyMarginsOnIOS);
  r.field("applyMarginsOnAndroid", &UltraWideScreenModifier::applyMarginsOnAndroid);
  r.field("simulateMarginsOnEditor", &UltraWideScreenModifier::simulateMarginsOnEditor);
  r.field("margins", &UltraWideScreenModifier::margins);
  r.field("debug", &UltraWideScreenModifier::debug);
  r.method("adjust", &UltraWideScreenModifier::adjust);
  r.method("setMargins", &UltraWideScreenModifier::setMargins);
}

// A width of zero gives false instead of a division by zero. With the default limit 1.778, 1080 x
// 2400 has ratio 2.22 and is ultra wide, while 1080 x 1920 has 1.7778 and is not.
bool UltraWideScreenModifier::isUltraWide(float width, float height, float limit) {
  return width > 0 && height / width > limit;
}

void UltraWideScreenModifier::adjust() {
  // In landscape the scaler and the anchors stay as they were.
  if (!portrait) {
    Log::info("Ultrawide modifier for Landscape does not do anything at the moment...");
    return;
  }
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (debug) Log::info(cat("UltraWideScreenModifier: Aspect is ", w > 0 ? h / w : 0.0f));
  const bool wide = isUltraWide(w, h, ultraWideScreenAspectLimit);
  if (debug) Log::info(wide ? "UltraWideScreenModifier: Screen is ultra wide" : "UltraWideScreenModifier: Screen is not ultra wide");
  if (changeCanvasScaledToUseWidth)
    if (CanvasScaler* s = canvasScaler.get()) {
      // The scaler blends from 0, which follows the width alone, to 1, which follows the height
      // alone.
      s->matchWidthOrHeight = wide ? 0.0f : 1.0f;
      if (debug)
        Log::info(wide ? "UltraWideScreenModifier: Modified canvasScaler to use Width"
                       : "UltraWideScreenModifier: Modified canvasScaler to use Height");
    }
  // Called for a normal screen as well, since that is what stretches the content back to its
  // parent.
  setMargins(wide);
}

void UltraWideScreenModifier::setMargins(bool active) {
  RectTransform* c = content.get();
  if (!c) return;
  // This build stands in for the Android phone.
  const bool apply = applyMarginsOnAndroid;
  if (active && apply) {
    // Anchors are fractions of the parent measured from the bottom: margins of 0.05 put them at
    // 0.05 and 0.95, which in a parent 2000 high is 100 from each end.
    c->setAnchorMin(Vector2(0, margins.x));
    c->setAnchorMax(Vector2(1, 1 - margins.y));
  } else {
    // Replaces whatever anchors the content had before, including ones set up in the scene.
    c->setAnchorMin(Vector2(0, 0));
    c->setAnchorMax(Vector2(1, 1));
  }
}
