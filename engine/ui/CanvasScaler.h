#pragma once
// Sets its canvas's scale factor: a constant one, or one that makes a reference resolution
// fill the screen, matching its width, its height or a logarithmic blend of both.
#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UICast.h"

namespace engine {

class Canvas;

class CanvasScaler : public UIBehaviour {
  TW_CLASS(CanvasScaler, UIBehaviour)
public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;  // how the factor is chosen
  float scaleFactor = 1.0f;                 // the factor of ConstantPixelSize
  Vector2 referenceResolution{800.0f, 600.0f};  // the layout's design resolution (ScaleWithScreenSize)
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;  // how the two axes combine
  float matchWidthOrHeight = 0.0f;          // 0 follows the width, 1 the height; may change at run time
  float referencePixelsPerUnit = 100.0f;    // sprite pixels per canvas unit at factor 1

  // The factor for a screen of that size, by the settings above.
  float computeScaleFactor(Vector2 screen) const;
  // Applies the factor to the canvas on this object (the layout pass calls it each frame).
  void handle();

private:
  // The factor last computed and what it was computed from: the pass asks every frame, and
  // the logarithms are the same for the same settings and screen.
  struct Inputs {
    ScaleMode mode;
    float scaleFactor;
    Vector2 referenceResolution;
    ScreenMatchMode matchMode;
    float match;
    Vector2 screen;
  };
  float factorFor(Vector2 screen);

  KeptComponent<Canvas> _canvas;
  bool _computed = false;
  Inputs _inputs{};
  float _factor = 1.0f;
};

}  // namespace engine
