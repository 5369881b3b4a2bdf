#pragma once
// Debugging aid: moves a marker to a world position and can freeze game time there.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "framework/core/Singleton.h"

class DebugPointer : public SingletonBehaviour<DebugPointer> {
  TW_CLASS(DebugPointer, engine::Behaviour)
public:
  // Places the marker; with stopTime the game time scale becomes 0.
  void move(engine::Vector3 position, bool stopTime);

  engine::Ref<engine::Transform> pointer;  // the marker
};
