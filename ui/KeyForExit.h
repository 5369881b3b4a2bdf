#pragma once
// The device's back key sends the app to the background, unless another UI element covers
// this one or it was enabled only a moment ago.
#include "engine/core/Behaviour.h"
#include "engine/input/KeyCode.h"

class KeyForExit : public engine::Behaviour {
  TW_CLASS(KeyForExit, engine::Behaviour)
public:
  engine::KeyCode key = engine::KeyCode::Escape;  // the key that leaves
  float minTimeFromEnable = 0.25f;  // real seconds after an enable during which the key is ignored
  bool needsToTouchElement = true;  // this element must be topmost at its position
  bool noTouchOk = true;            // nothing under the position counts as touchable
  float enableTime = 0;             // real time of the last enable

  // Whether the topmost UI object at this object's screen position is it or one below it.
  bool userCanTouchTheTransform() const;

  void onEnable() override;
  void update() override;
};
