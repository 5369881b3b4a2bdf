#pragma once
// A background layer that follows a fraction of its source's (the camera's) movement. Past a
// limit marker the layer travels one to one with the source, so it stays put in the view.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

class OrtographicParallaxScroller : public engine::Behaviour {
  TW_CLASS(OrtographicParallaxScroller, engine::Behaviour)
public:
  void awake() override { recordSourcePositions(); }
  void start() override;
  void update() override;
  // Records the source's and the layer's positions and the limits from the markers.
  void recordSourcePositions();
  // The layer's world position for a source displacement `a` from its recorded position.
  engine::Vector3 layerPositionFor(engine::Vector3 a) const;

  engine::Ref<engine::Transform> sourceMovement;     // the object followed (the camera)
  float multiplierY = 0.5f;                          // fraction of vertical movement followed
  float multiplierX = 0.5f;                          // fraction of horizontal movement followed
  bool followGameCamera = false;                     // take the game camera as source at start
  engine::Ref<engine::Transform> maxPositionMarker;  // marker of the upper and right limit
  engine::Ref<engine::Transform> minPositionMarker;  // marker of the lower and left limit
  engine::Vector3 sourceStartPosition;               // source position when recorded
  engine::Vector3 startPosition;                     // layer position when recorded
  engine::Vector3 maxPosition;                       // source displacement of the upper/right limit
  engine::Vector3 minPosition;                       // source displacement of the lower/left limit

private:
  bool _recorded = false;
};
