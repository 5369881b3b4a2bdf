#pragma once
// The root of a muscle ragdoll: a tree of bodies with hinges between the limbs and muscles on
// some of them. At initialisation it copies its tree into a kinematic target tree (no joints,
// colliders or scripts) on which the animation plays, and links every muscle to a target on
// the copy. Beyond that it is the ragdoll's control surface for scene events: group operations
// over the muscles and pins, body-wide velocity and force operations, mass-weighted averages,
// balance and overstretch detection, a hard-collision filter and the ground return.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/core/ValueFader.h"
#include "framework/core/VariedValue.h"
#include "physics/ragdoll/Muscle2D.h"

namespace engine {
class Animator;
class Collider2D;
class Collision2D;
class Rigidbody2D;
class SpringJoint2D;
class Transform;
}  // namespace engine
class MuscleRootFlip2D;

class MuscleRoot2D : public engine::Behaviour {
  TW_CLASS(MuscleRoot2D, engine::Behaviour)
public:
  enum class UpdateMode { UPDATE_MODE_NORMAL = 0, UPDATE_MODE_REVERSE = 1 };
  // The signed offset of the balance centre from the nearer edge of the support span.
  using BalanceLostEvent = engine::Event<float>;
  using BrakeEvent = engine::Event<engine::SpringJoint2D*, float>;
  using HardCollisionEvent = engine::Event<const engine::Collision2D*, float>;
  using OperationForMuscle = std::function<void(Muscle2D*)>;
  using OperationForPin = std::function<void(PinMuscle2D*)>;

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Animator> reverseAnimator;
  UpdateMode updateMode = UpdateMode::UPDATE_MODE_NORMAL;
  std::vector<engine::Ref<engine::Transform>> centerpointCalculationFrom;
  uint32_t groundLayers = 0;
  std::vector<std::string> preventAttachingTags;
  engine::Vector2 groundReturnBias;
  float hardCollisionLimit = 50.0f;
  uint32_t hardCollisionLayermask = 0;
  HardCollisionEvent hardCollisionEvent;
  bool detectBalance = false;
  engine::Ref<engine::Transform> balanceCenterpoint;
  std::vector<engine::Ref<PinMuscle2D>> balanceSupportingPoints;
  float minimumBalanceSupport = 0.25f;
  float balanceLostBias = 0.5f;
  BalanceLostEvent balanceLostEvent;
  bool autoRotateTargetForBalance = false;
  bool autoRotateTargetBasedOnSpeed = false;
  float autoRotateTargetSpeed = 0.25f;
  std::vector<engine::Ref<Muscle2D>> muscles;
  std::vector<engine::Ref<PinMuscle2D>> pins;
  std::vector<engine::Ref<engine::Rigidbody2D>> rigidbodies;
  std::vector<engine::Ref<MuscleTarget2D>> targets;
  bool canBrake = false;
  bool pinsCanBrake = true;
  bool musclesCanBrake = false;
  float brakeDistance = 1.0f;
  BrakeEvent brakeEvent;
  Muscle2D::Mode forceMode = Muscle2D::Mode::NONE;
  float forceFreemoveSize = -1.0f;
  bool removeLimits = false;
  bool relaxOnStart = false;
  bool initOnAwake = true;
  float massMultiplier = 1.0f;
  float muscleDampingMultiplier = 1.0f;
  float muscleFrequencyMultiplier = 1.0f;
  float muscleSpringDistanceMultiplier = 1.0f;
  float pinDampingMultiplier = 1.0f;
  float pinFrequencyMultiplier = 1.0f;
  float pinSpringDistanceMultiplier = 1.0f;
  bool returnRootYSmoothing = false;
  float returnRootPosUpSmooth = 0.5f;
  float returnRootPosDownSmooth = 0.75f;
  VariedValue jitterOverride;
  VariedValue jitterFrequencyOverride;
  bool overrideFade = false;
  ValueFader fadeOverride;
  engine::Ref<MuscleRootFlip2D> flipFilter;
  engine::Ref<engine::Rigidbody2D> rigidbody2D;
  float totalMass = 0.0f;
  engine::Ref<engine::GameObject> targetTree;
  engine::Ref<engine::Rigidbody2D> targetTreeRootRigidbody;
  bool relaxed = false;
  bool attached = true;
  std::vector<engine::Ref<engine::Rigidbody2D>> averageCalculationRigidBodies;
  engine::Vector2 latestGroundReturnHit;

  float _totalMass() const { return totalMass; }
  engine::Rigidbody2D* _targetTreeRootRigidbody() const { return targetTreeRootRigidbody.get(); }
  engine::Vector2 _latestGroundReturnHit() const { return latestGroundReturnHit; }

  void awake() override;
  void start() override;
  void fixedUpdate() override;

  void init();
  void setUpdateMode(UpdateMode to);
  void relaxAllMuscles();
  void tenseAllMuscles();
  void weakenAllMuscles(float percent);
  void releaseWeakenForAllMuscles();
  void dropAllPins();
  void attachAllPins();
  void weakenAllPins(float percent);
  void releaseWeakenForAllPins();
  void resetTargetTreeRotation();
  void resetTargetTreeRotationTo(engine::Quaternion rot);
  void forEachMuscle(const OperationForMuscle& op);
  void forEachPin(const OperationForPin& op);
  Muscle2D* getMuscle(const std::string& name) const;
  PinMuscle2D* getPin(const std::string& name) const;
  void multiplyVelocity(float by);
  void multiplyVelocity(float mx, float my);
  void syncVelocity(engine::Vector2 to, float amount);
  void setVelocity(engine::Vector2 to);
  void multiplyAngularVelocity(float by);
  void setDamping(float to);
  void limitAngularVelocity(float max);
  // Mass-weighted means; zero when no body has mass (never a NaN for the physics).
  engine::Vector2 getAverageVelocity();
  float getAverageAngularVelocity();
  engine::Vector2 getAverageWorldCenterOfMass();
  void applyCombinedForce(engine::Vector3 forceVector);
  void applyCombinedTorgue(float amount);
  // Means over points; zero without points.
  engine::Vector3 calculateCenterpoint() const;
  engine::Vector2 calculateBalanceSupportCenter() const;
  engine::Vector2 calculateTargetBalanceSupportCenter() const;
  float getMinYTargetPoint() const;
  bool containsPreventAttachingTag(const engine::Collider2D* col) const;
  bool returnRootPositionToGroundedCenterpoint(bool heightOnly, bool resetRotation, float minHeightBias,
                                               float maxHeightBias, bool velocityCorrectionX, bool torsoCenter,
                                               engine::Transform* overridePosition);
  void disableBreakingAndBalancing();
  void disableBreakingAndBalancingFor(float time);
  void enableBreakingAndBalancing();
  void detectBreaking(engine::SpringJoint2D* joint, float distance);
  void filterCollision(engine::Collider2D* collider, const engine::Collision2D& collision, int hits);
  engine::Vector3 getUpDirection() const;

  // Balance detection of one step (also run by fixedUpdate).
  void checkBalance();

private:
  void buildMuscleTargetLinks(engine::GameObject* from, engine::GameObject* to);
  const std::vector<engine::Ref<engine::Rigidbody2D>>& averageBodies();
  bool _inited = false;
};
