#pragma once
// Small behaviours that levels attach to physics objects: joint set-up at creation, collision
// ignoring within a tree, contact and trigger forwarding to scene events, joints that break on
// a hard hit, constant spinning, body copying, look-at, pointer dragging and a stillness meter.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ColliderPointerHandler.h"
#include "framework/core/ReferenceSpace.h"
#include "framework/core/TransformValues.h"

namespace engine {
class Animator;
class Collider2D;
class Collision2D;
class Joint2D;
class Rigidbody2D;
class Transform;
}  // namespace engine

// Puts each joint's connected anchor where its anchor stands now.
class AnchorFix2D : public engine::Behaviour {
  TW_CLASS(AnchorFix2D, engine::Behaviour)
public:
  engine::Vector2 connectedAnchorBias;
  std::vector<engine::Ref<engine::Joint2D>> joints;
  bool recursive = false;

  void awake() override;
  engine::Vector2 getConnectedPoint(engine::Rigidbody2D* body, engine::Joint2D* joint, engine::Vector2 anchor) const;
};

// Hinge limits authored relative to the pose in the scene.
class HingeJoint2DRelativeLimitsToAbsolute : public engine::Behaviour {
  TW_CLASS(HingeJoint2DRelativeLimitsToAbsolute, engine::Behaviour)
public:
  void awake() override;
};

class IgnoreCollisionManager2D : public engine::Behaviour {
  TW_CLASS(IgnoreCollisionManager2D, engine::Behaviour)
public:
  struct Persist {
    TW_CLASS(Persist, void)
  public:
    virtual ~Persist() = default;
    engine::Ref<engine::GameObject> go1;
    engine::Ref<engine::GameObject> go2;
  };

  engine::Ref<engine::GameObject> ignoreTreeRoot;
  std::vector<Persist> persistCollisions;
  bool setupAtStart = true;

  void start() override;
  void setup();
  bool shouldPersist(const engine::Collider2D* c1, const engine::Collider2D* c2) const;
};

class Trigger2DEventForwarder : public engine::Behaviour {
  TW_CLASS(Trigger2DEventForwarder, engine::Behaviour)
public:
  using Trigger2DEvent = engine::Event<engine::Collider2D*>;
  bool onceOnly = false;
  int hitTimes = 0;
  Trigger2DEvent onTriggerEnterEvent;
  Trigger2DEvent onTriggerExitEvent;

  void onTriggerEnter2D(engine::Collider2D* other) override;
  void onTriggerExit2D(engine::Collider2D* other) override;
  void setAsNotHit() { hitTimes = 0; }
  void removeListeners();
};

class Collider2DEventForwarder : public engine::Behaviour {
  TW_CLASS(Collider2DEventForwarder, engine::Behaviour)
public:
  using Collider2DEvent = engine::Event<const engine::Collision2D*>;
  bool onceOnly = false;
  int hitTimes = 0;
  Collider2DEvent onCollisionEnterEvent;
  Collider2DEvent onCollisionExitEvent;

  void onCollisionEnter2D(const engine::Collision2D& collision) override;
  void onCollisionExit2D(const engine::Collision2D& collision) override;
  void setAsNotHit() { hitTimes = 0; }
  void removeListeners();
};

// Destroys its joints at a contact faster than velocityLimit (any contact at 0).
class BrakeOnCollision2D : public engine::Behaviour {
  TW_CLASS(BrakeOnCollision2D, engine::Behaviour)
public:
  std::vector<engine::Ref<engine::Joint2D>> joints;
  float velocityLimit = 0.0f;

  void onCollisionEnter2D(const engine::Collision2D& collision) override;
};

// Turns by the same Euler degrees every frame, whatever the frame time.
class ConstantRotation : public engine::Behaviour {
  TW_CLASS(ConstantRotation, engine::Behaviour)
public:
  engine::Vector3 amount;
  void update() override;
};

class CopyRigidbodyTransform : public engine::Behaviour {
  TW_CLASS(CopyRigidbodyTransform, engine::Behaviour)
public:
  engine::Ref<engine::Rigidbody2D> source;
  bool syncPosition = false;
  bool syncRotation = false;
  engine::Ref<engine::Rigidbody2D> target;

  void awake() override;
  void fixedUpdate() override;
};

// Follows a source transform, as it is or relative to where both started.
class CopyTransform : public engine::Behaviour {
  TW_CLASS(CopyTransform, engine::Behaviour)
public:
  engine::Ref<engine::Transform> source;
  bool relativeToStart = true;
  float relativeMultiply = 1.0f;
  bool copyPosition = true;
  bool copyRotation = true;
  engine::Quaternion rotationOffset = engine::Quaternion::identity();
  TransformValues fromStartValues;
  TransformValues startValues;
  bool inited = false;

  void start() override;
  void update() override;
  virtual void resetStartValues();
  // resetStartValues of every active CopyTransform under the root.
  static void resetStartValuesFromRoot(engine::Transform* root);

protected:
  // The relative formulas, for any space.
  void relative(engine::Vector3 sourcePos, engine::Quaternion sourceRot, engine::Vector3 sourceStartPos,
                engine::Quaternion sourceStartRot, engine::Vector3 startPos, engine::Quaternion startRot,
                engine::Vector3& pos, engine::Quaternion& rot) const;
};

// The same through reference spaces: the source is read in one, the result written in another.
class CopyTransformInReferenceSpace : public CopyTransform {
  TW_CLASS(CopyTransformInReferenceSpace, CopyTransform)
public:
  ReferenceSpace sourceReferenceSpace;
  ReferenceSpace referenceSpace;
  engine::Vector3 fromStartPosition;
  engine::Quaternion fromStartRotation = engine::Quaternion::identity();
  engine::Vector3 startPosition;
  engine::Quaternion startRotation = engine::Quaternion::identity();

  void update() override;
  void resetStartValues() override;
};

// Halfway between two transforms (it has no relative mode: with relativeToStart it copies nothing).
class CopyTransformAverage : public engine::Behaviour {
  TW_CLASS(CopyTransformAverage, engine::Behaviour)
public:
  engine::Ref<engine::Transform> from;
  engine::Ref<engine::Transform> from2;
  bool relativeToStart = true;
  bool copyPosition = true;
  bool copyRotation = true;
  bool copyLocalPosition = false;
  bool copyLocalRotation = false;
  bool copyLocalScale = false;
  TransformValues fromStart, from2Start, ownStart;

  void start() override;
  void update() override;
};

class LookAt2D : public engine::Behaviour {
  TW_CLASS(LookAt2D, engine::Behaviour)
public:
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Rigidbody2D> r2d;

  void awake() override;
  void fixedUpdate() override;
  // The angle (degrees) at which this object's up points at the target.
  static float angleTo(engine::Vector2 from, engine::Vector2 to);
};

class LookAt3D : public engine::Behaviour {
  TW_CLASS(LookAt3D, engine::Behaviour)
public:
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Transform> scaleToDistance;
  void update() override;
};

// A body the pointer picks up and carries (pointer presses on colliders, Physics2D::dispatchPointer).
class Draggable : public engine::Behaviour, public engine::ColliderPointerHandler {
  TW_CLASS(Draggable, engine::Behaviour)
public:
  bool disableCollidersWhileDragging = true;
  bool stopWhenDropped = true;
  engine::Ref<engine::Animator> animator;

  void awake() override;
  void fixedUpdate() override;
  void onColliderPointerDown(const engine::Vector2& worldPoint) override;
  void onColliderPointerDrag(const engine::Vector2& worldPoint) override;
  void onColliderPointerUp(const engine::Vector2& worldPoint) override;
  bool dragging() const { return _dragging; }

private:
  engine::Ref<engine::Rigidbody2D> _body;
  std::vector<engine::Ref<engine::Collider2D>> _colliders;
  engine::Vector2 _offset;
  engine::Vector2 _pointer;
  float _z = 0;
  bool _dragging = false;
  bool _disabledColliders = false;
};

// Whether an object has come to rest.
class StationaryMeter : public engine::Behaviour {
  TW_CLASS(StationaryMeter, engine::Behaviour)
public:
  enum class Mode { TRANSFORM = 0, RIGIDBODY = 1 };
  Mode mode = Mode::RIGIDBODY;
  float movementLimitPerSecond = 0.0f;
  float rbMovementLimitPerSecond = 0.0f;
  float rbRotationLimitPerSecond = 0.0f;
  float rbMaxTimeStationary = 1.0f;
  bool verbose = false;

  void start() override;
  void fixedUpdate() override;
  bool isStationary() const;

private:
  engine::Ref<engine::Rigidbody2D> _body;
  double _lastMovement = 0;
  std::vector<engine::Vector3> _ring;
  size_t _newest = 0;
  size_t _written = 0;
};
