#pragma once
// Base of the small looping UI motions. It records the element's starting transform once,
// plays itself one frame after creation (autoStart), keeps its phase while disabled (the time
// spent disabled is added to its start time) and puts the starting transform back on stop.
// Local mode works on local position, rotation and scale; world mode on world position and
// rotation only.
#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class UIAnimation : public engine::Behaviour {
  TW_CLASS(UIAnimation, engine::Behaviour)
public:
  virtual void play();
  virtual void stop();
  // Shifts the recorded starting position (an element that is being moved elsewhere).
  void moveStartingPosBy(engine::Vector3 v);
  // Game time since the last play.
  float componentTime() const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  bool autoStart = true;         // plays by itself after creation
  bool localCoordinates = true;  // local position and rotation (else world)
  bool randomTimeOffset = true;  // draws timeOffset at init
  float timeOffset = 0;          // phase offset, 0..1
  bool started = false;          // playing (run time)
  engine::Vector3 startingPos;   // position recorded at init
  engine::Quaternion startingRot = engine::Quaternion::identity();  // rotation recorded at init
  engine::Vector3 startingScale = engine::Vector3::one();  // local scale recorded at init (local mode)
  float startTime = 0;           // game time of the last play
  bool inited = false;           // starting values recorded
  float disabledTime = -1;       // game time of the last disable

protected:
  void initIfNeeded();
  // Game time now.
  static float now();
  // Sets the position and rotation in the mode's space.
  void applyPosition(engine::Vector3 p);
  void applyRotation(engine::Quaternion q);
  // The base's phase shift on enable.
  void shiftPhase();
  // Rotation of `degrees` about z after the starting rotation.
  engine::Quaternion startingRotTimesZ(float degrees) const;
};
