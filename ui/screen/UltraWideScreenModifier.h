#pragma once
// Adapts the interface to tall phones once at creation: on a screen whose height exceeds
// ultraWideScreenAspectLimit times its width the canvas scaler matches the width and the
// content keeps clear of top and bottom margins; otherwise the scaler matches the height and
// the content fills its parent.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

class UltraWideScreenModifier : public engine::Behaviour {
  TW_CLASS(UltraWideScreenModifier, engine::Behaviour)
public:
  void awake() override { adjust(); }
  // Applies the decision for the current screen size.
  void adjust();
  // With `active` (and margins applying on this platform) the content's anchors leave the margins.
  void setMargins(bool active);
  // Whether a screen of that size counts as ultra wide under `limit`.
  static bool isUltraWide(float width, float height, float limit);

  engine::Ref<engine::CanvasScaler> canvasScaler;  // scaler whose width/height match is switched
  engine::Ref<engine::RectTransform> content;     // rectangle that receives the margins
  bool changeCanvasScaledToUseWidth = true;       // whether the scaler is switched
  float ultraWideScreenAspectLimit = 1.778f;      // height/width ratio above which the screen is ultra wide
  bool portrait = true;                           // the adaptation is for portrait only
  bool applyMarginsOnIOS = true;                  // margins apply on iOS
  bool applyMarginsOnAndroid = true;              // margins apply on Android (this platform)
  bool simulateMarginsOnEditor = true;            // margins apply in a desktop editor
  engine::Vector2 margins{0.05f, 0.05f};          // bottom (x) and top (y) margins, fractions of the parent's height
  bool debug = false;                             // log the decisions
};
