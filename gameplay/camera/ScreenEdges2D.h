#pragma once
// The two screen-edge strips shown on screens wider than 9:16; they wrap vertically with the
// game camera so that they never run out, and return to their places at every run start.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "framework/core/SingletonGameplayComponent.h"

class ScreenEdges2D : public GameplayComponent {
  TW_CLASS(ScreenEdges2D, GameplayComponent)
public:
  engine::Ref<engine::Transform> leftEdge;   // the left strip
  engine::Ref<engine::Transform> rightEdge;  // the right strip
  float edgeThreshold = 0.5625f;             // width over height above which the edges show
  engine::Vector3 leftEdgeInitialPos;        // local positions at creation
  engine::Vector3 rightEdgeInitialPos;
  bool edgesVisible = false;                 // the screen is wider than the threshold
  float leftEdgeHeight = 0.0f;               // the strips' sprite heights
  float rightEdgeHeight = 0.0f;

  void awake() override;
  void update() override;

  void gameplayStarted() override;
  void gameplayEnded() override {}
  void gameplayExit() override {}
  void gameplayCancelled() override {}
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }

protected:
  void setUpEdges();
  void wrapEdges();
  void resetEdges();
};
