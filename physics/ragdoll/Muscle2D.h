#pragma once
// The muscles of a muscle ragdoll: each sits on one physical body, is linked by MuscleRoot2D to
// a MuscleTarget2D on the matching body of the animated copy, and every physics step moves the
// anchors of the joints it made so that they pull its body toward the target's pose.
//   PinMuscle2D       pins points of its body to the target's (world, root or parent space)
//   RotationMuscle2D  turns its body about its parent toward the target's angle
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/physics/JointSettings2D.h"
#include "framework/core/ValueFader.h"
#include "framework/core/VariedValue.h"

namespace engine {
class Joint2D;
class AnchoredJoint2D;
class DistanceJoint2D;
class HingeJoint2D;
class Rigidbody2D;
class SpringJoint2D;
}  // namespace engine
class MuscleRoot2D;
class MuscleRootFlip2D;

// Added at run time to the animated copy: its body is where a muscle's body should be.
class MuscleTarget2D : public engine::Behaviour {
  TW_CLASS(MuscleTarget2D, engine::Behaviour)
public:
  engine::Ref<engine::Rigidbody2D> rigidbody2d;
  // Estimated from the movement of each step, for other behaviours to read.
  engine::Vector2 velocity;

  void init();
  void resetLastFixedPosition();
  void fixedUpdate() override;
  // The body of the copy named like `physical`'s object: up the copy's parents first, then below it.
  engine::Rigidbody2D* findTargetRidigBody(engine::Rigidbody2D* physical) const;

private:
  engine::Vector2 lastFixedPosition;
};

class Muscle2D : public engine::Behaviour {
  TW_CLASS(Muscle2D, engine::Behaviour)
public:
  enum class Mode { RIGID = 0, SPRING = 1, MOTOR = 2, NONE = 3 };

  Mode mode = Mode::RIGID;
  std::vector<engine::Ref<engine::Joint2D>> joints;
  std::vector<engine::Ref<engine::SpringJoint2D>> springJoints;
  std::vector<engine::Ref<engine::DistanceJoint2D>> distJoints;
  engine::Ref<engine::Rigidbody2D> rigidbody2d;
  engine::Ref<engine::Rigidbody2D> attachTo;
  engine::Ref<MuscleTarget2D> target;
  engine::Ref<MuscleRoot2D> muscleRoot;
  engine::Ref<engine::Rigidbody2D> targetAttachTo;
  float springDistance = 0.25f;
  float dampingRatio = 0.25f;
  float frequency = 1.0f;
  float freeMoveSize = 0.05f;
  ValueFader fade;
  bool applyJitter = false;
  VariedValue jitter;
  VariedValue jitterFrequency;
  float lastJitterSetTime = 0.0f;
  float currentJitter = 0.0f;
  float currentJitterSpan = 0.0f;
  bool relaxed = false;
  float weakenedTo = 1.0f;
  engine::Ref<MuscleRootFlip2D> anchorFilter;

  void awake() override;
  void setAnchorFilter(MuscleRootFlip2D* to);
  void setAttachedToParent(bool force);
  void setAttachedToTarget(bool force);
  void setAttachedToRoot(bool force);
  float getJitterAmount();
  virtual void relax() { relaxed = true; }
  virtual void tense() { relaxed = false; }
  virtual void weaken(float percent) { weakenedTo = percent; }
  void releaseWeaken() { weaken(1.0f); }
  float getJointDistance(engine::SpringJoint2D* joint) const;
  void applyFadeTo(engine::SpringJoint2D* joint, float distance);
  void detectBreaking(engine::SpringJoint2D* joint, float distance);

protected:
  // The anchors through the flip filter, when there is one.
  engine::Vector2 filtered(engine::Vector2 p) const;
  // A distance or spring joint set up as the muscles want it, connected to `to` (none: the world).
  engine::AnchoredJoint2D* addJoint(engine::Rigidbody2D* to, bool spring, float distance, bool maxOnly);
  bool _jitterDrawn = false;
};

class PinMuscle2D : public Muscle2D {
  TW_CLASS(PinMuscle2D, Muscle2D)
public:
  enum class PinTo { WORLD = 0, MUSCLEROOT = 1, MUSCLEROOT_LOCAL = 2, PARENT = 3 };

  PinTo pinTo = PinTo::WORLD;
  engine::Vector2 worldAnchorPower{1.0f, 1.0f};
  bool pinRotation = true;
  int jointAmount = 2;
  float matchVelocityAmount = 0.0f;
  engine::Vector2 anchor;

  void start() override;
  void fixedUpdate() override;
  void updateAnchors();
  void updateVelocity();
  void drop();
  void attach();
  void weaken(float percent) override;
};

class RotationMuscle2D : public Muscle2D {
  TW_CLASS(RotationMuscle2D, Muscle2D)
public:
  engine::Ref<engine::HingeJoint2D> hingeJoint;
  engine::JointMotor2D motorSettings;
  engine::Vector2 anchor;

  void start() override;
  void fixedUpdate() override;
  void relax() override;
  void tense() override;
  void weaken(float percent) override;

private:
  engine::Joint2D* modeJoint() const;
};
