#pragma once
// Behaviours that work beside a muscle ragdoll:
//   MuscleRootFlip2D                mirrors the ragdoll left to right, and the muscles' anchors
//   MuscleRoot2DDirectionCorrector  turns the ragdoll back toward a wanted direction
//   MuscleRoot2DUprightKeeper       steps the corrector while the ragdoll is off its feet
//   AngularVelocityBooster2D        keeps the ragdoll spinning while its spin is too slow
//   Rigidbody2DFixer                fixes one body to another, to the world or to its target's angle
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/JointSettings2D.h"
#include "framework/core/CachedBehaviour.h"

namespace engine {
class HingeJoint2D;
class Rigidbody2D;
class Transform;
}  // namespace engine
class MuscleRoot2D;
class MuscleTarget2D;

class MuscleRootFlip2D : public engine::Behaviour {
  TW_CLASS(MuscleRootFlip2D, engine::Behaviour)
public:
  enum class Mode { UNCHANGED = 0, FLIP_Y = 1 };

  engine::Ref<MuscleRoot2D> muscleRoot;
  std::vector<engine::Ref<engine::GameObject>> additionalFlipRoots;
  std::vector<engine::Ref<engine::GameObject>> additionalRenderRoots;
  engine::Ref<engine::GameObject> renderRoot;
  Mode mode = Mode::UNCHANGED;
  bool applyOnStart = false;

  void awake() override;
  void start() override;
  void flip(Mode to);
  void flipRoot(engine::GameObject* root, bool flipPositions, bool flipRotations);
  float flipAngleX(float angle, engine::Transform* /*localSpace*/) const { return -angle; }
  engine::Vector3 flipWorldPointX(engine::Vector3 p) const;
  engine::Vector3 flipLocalPointX(engine::Vector3 p, engine::Rigidbody2D* localSpace) const;
  engine::Vector3 flipLocalPointXSimple(engine::Vector3 p, engine::Rigidbody2D* localSpace) const;
  engine::Vector3 getFilteredWorldPoint(engine::Vector3 p) const;
  engine::Vector3 getFilteredLocalPoint(engine::Vector3 p) const;

  // Limits seen through the mirror: negated and exchanged, so that lower stays below upper.
  static engine::JointAngleLimits2D mirrored(engine::JointAngleLimits2D l);
  // For scene events, which pass the mode as a number.
  void flipInt(int to) { flip(Mode(to)); }
};

class MuscleRoot2DDirectionCorrector : public engine::Behaviour {
  TW_CLASS(MuscleRoot2DDirectionCorrector, engine::Behaviour)
public:
  engine::Ref<MuscleRoot2D> target;
  bool active = true;
  bool applyOnlyUpright = true;
  bool logarithmicForce = true;
  float correctionArea = 0.5f;
  float correctionHeightGradient = 7.5f;
  float dirCorrectionMultiply = 10.0f;
  float dirCorrectionDamp = 1.0f;
  float dirCorrectionDampAll = 0.0f;
  float dirCorrectionCenterSmooth = 0.05f;
  bool debug = false;

  // One step of correction; the misalignment measure, or -1 when nothing was applied.
  float applyCorrection(engine::Vector3 currentDir, engine::Vector2 correctTo, float currentHeight, float torqueAddMultiply,
                        float dampMultiply);
};

// The corrector's caller for a ragdoll off its feet (its pins dropped): each physics step one
// step of correction turns the root body back upright, with the height of its feet over the
// ground under them, so that it lands on its feet. The corrector turns the direction it
// measures away from the one it is given, so the root's up is measured against the world's down.
class MuscleRoot2DUprightKeeper : public engine::Behaviour {
  TW_CLASS(MuscleRoot2DUprightKeeper, engine::Behaviour)
public:
  engine::Ref<MuscleRoot2DDirectionCorrector> corrector;  // the one on the same object when unset
  float torqueMultiply = 1.0f;
  float dampMultiply = 1.0f;
  float lastCorrection = -1.0f;  // what the last step's correction returned

  void awake() override;
  void fixedUpdate() override;
  // The feet's height over the ground (the root's ground layers, not the ragdoll itself) within
  // `limit`; `limit` when there is none that near.
  float heightOverGround(float limit) const;
};

class AngularVelocityBooster2D : public engine::Behaviour {
  TW_CLASS(AngularVelocityBooster2D, engine::Behaviour)
public:
  enum class VelocityDetectMode { ANGULAR = 0, LINEAR = 1, MANUAL = 2 };

  engine::Ref<MuscleRoot2D> getVelocityFrom;
  engine::Ref<MuscleRoot2D> applyTorgueTo;
  bool active = true;
  VelocityDetectMode detectMode = VelocityDetectMode::ANGULAR;
  float minVelocity = 0.0f;
  float minVelocityMultiply = 1.0f;
  float torgueAdd = 0.0f;
  float inverseDirectionTorgueAddMultiply = 2.0f;
  int manualDirection = 1;
  bool disableWhenMinVelocityReached = false;
  int verificationUpdateAmount = 10;
  int updatesVerified = 0;
  bool scheduledEnable = false;
  bool debug = false;

  void awake() override;
  void fixedUpdate() override;
  void enable();
  void enableAfter(float secs);
  void disable();
};

class Rigidbody2DFixer : public CachedBehaviour {
  TW_CLASS(Rigidbody2DFixer, CachedBehaviour)
public:
  engine::Ref<engine::Rigidbody2D> fixToBody;
  bool fixedAtStart = false;
  float fixAfterTime = 0.0f;
  bool fixOn = false;
  bool fixWithAnimation = false;
  engine::Ref<MuscleTarget2D> animationTarget;
  engine::Ref<engine::HingeJoint2D> joint;

  void start() override;
  void fixedUpdate() override;
  void fixTo(engine::Rigidbody2D* body, bool fixRotation);
  void fix();
  void unfix();
};
