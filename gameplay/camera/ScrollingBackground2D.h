#pragma once
// The level's ground and its screen edges: the ground wraps vertically with the game camera by
// its own height (groundEnd minus groundStart), the edges as ScreenEdges2D's do; both return to
// their places at every run start. A fixed ground rides with the game camera instead.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "gameplay/camera/ScreenEdges2D.h"

class ScrollingBackground2D : public ScreenEdges2D {
  TW_CLASS(ScrollingBackground2D, ScreenEdges2D)
public:
  engine::Ref<engine::Transform> groundStart;  // the ground's lower mark
  engine::Ref<engine::Transform> groundEnd;    // the ground's upper mark
  engine::Ref<engine::Transform> ground;       // the wrapped ground
  engine::Ref<engine::Transform> fixedGround;  // made a child of the game camera
  engine::Vector2 groundSize;                  // groundEnd minus groundStart
  engine::Vector3 initialPos;                  // the ground's local position at creation

  void awake() override;
  void update() override;
  void gameplayStarted() override;
};
