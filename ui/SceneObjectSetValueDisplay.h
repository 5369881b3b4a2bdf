#pragma once
// Shows a value as a row of objects lit up from the first: a count as that many objects, or a
// fraction between minValue and maxValue as that share of the row.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class SceneObjectSetValueDisplay : public engine::Behaviour {
  TW_CLASS(SceneObjectSetValueDisplay, engine::Behaviour)
public:
  // The row, first lit first; the object's direct children when empty at creation.
  std::vector<engine::Ref<engine::GameObject>> objects;
  // The values that light none beyond the first, and all.
  float minValue = 0;
  float maxValue = 1;

  void awake() override;
  // Object i shows when n >= i + 1.
  void setToAbs(int n);
  // Object i shows when the value's share of min..max reaches i / count.
  void setTo(float v);
};
