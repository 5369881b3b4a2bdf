#pragma once
// Gives a UI rectangle the height and/or width of another one (or of the nearest canvas),
// measured in that rectangle's frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

class StretchToFitUiRect : public engine::Behaviour {
  TW_CLASS(StretchToFitUiRect, engine::Behaviour)
public:
  void start() override;
  void onEnable() override;
  void fit();

  engine::Ref<engine::RectTransform> fitTo;  // rectangle to take the size from
  bool onStart = true;                       // fit at start
  bool onEnable_ = false;                    // fit on each enable
  bool fitToCanvas = false;                  // without fitTo, use the nearest canvas above
  bool fitTop = false;                       // take the height
  bool fitBottom = false;                    // take the height
  bool fitLeft = false;                      // take the width
  bool fitRight = false;                     // take the width
};
