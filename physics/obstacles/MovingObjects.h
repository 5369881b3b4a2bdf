/*
 * Declares three independent behaviours whose public settings are filled from the scene and whose
 * remaining fields hold run-time state. Their physics callbacks read the settings, and flags set
 * by a contact keep its effects from repeating. ItemMover alone derives from Obstacle, so it is
 * the one with a reset.
 */
#pragma once
// Moving level objects that are not enemies: one that pays coins when touched, a floating
// collectable that raises a scene event, and a mover that carries a body along a sine path.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "physics/obstacles/Obstacle.h"

// No method here clears touched or hit, so the object pays once and does not return to its path.
class MovingObstacle : public engine::Behaviour {
  TW_CLASS(MovingObstacle, engine::Behaviour)
public:
  bool circleMove = true;
  engine::Ref<engine::Transform> moveFrom, moveTo;
  // Takes over the position from circleMove when both are on.
  bool targetMove = false;
  float targetChangeTime = 2;
  // For the circle motion, half swings per second; for the target motion, the share of the gap
  // closed in each physics step.
  float speed = 1;
  float hoverSpeed = 1, hoverAmount = 1;
  bool randomStartCounter = true;
  bool turnBasedOnMovement = false;
  engine::Ref<engine::Transform> nonHitObject, hitObject;
  int touchRewardCoins = 1;
  bool addRewardImmediately = true;
  std::string touchSoundFx;
  engine::Ref<engine::Rigidbody2D> rigidbody2d;
  engine::Ref<engine::SpringJoint2D> spring;
  bool hitMakesDynamic = false;
  float releaseSpringAfterTouchTime = 0.5f;
  // Bit mask of the layers that count as a touch; with every bit set no layer is left out.
  uint32_t hitLayers = 0xFFFFFFFFu;
  // Run time.
  float awakeTime = 0;
  bool hit = false;
  bool touched = false;
  // A negative value makes the target motion pick its next target as if it were the first.
  float lastTargetChangeTime = -1;
  engine::Vector2 moveTarget;
  // Despite the name, the current point of the glide: it moves towards moveTarget in every step.
  engine::Vector3 moveToTargetStart;

  void awake() override;
  void fixedUpdate() override;
  void onTriggerEnter2D(engine::Collider2D* other) override;
  void onCollisionEnter2D(const engine::Collision2D& collision) override;
  void touch();
  void releaseSpring();
  void setNewTarget(bool firstTime);
};

class FloatingCollectable : public engine::Behaviour {
  TW_CLASS(FloatingCollectable, engine::Behaviour)
public:
  uint32_t collectLayers = 0xFFFFFFFFu;
  bool destroyOnHit = true;
  float destroyAfter = 1;
  engine::Event<> collectEvent;
  bool collected = false;

  void onTriggerEnter2D(engine::Collider2D* other) override;
  void remove();
};

class ItemMover : public Obstacle {
  TW_CLASS(ItemMover, Obstacle)
public:
  engine::Ref<engine::Transform> moveFrom, moveTo;
  engine::Ref<engine::SpringJoint2D> springJoint;
  engine::Ref<engine::Rigidbody2D> rigidbody2d;
  float speed = 1;
  float hoverSpeed = 1, hoverAmount = 1;
  bool randomStartCounter = true;
  // Fixed shift of the path in seconds, added to the elapsed time.
  float startCounterBias = 0;
  float startSmoothing = 1.5f;
  engine::Vector2 initialPosition;
  float awakeTime = 0;

  void awake() override;
  void fixedUpdate() override;
  void reset() override { init(); }
  void init();
  engine::Vector2 getTargetPosition(float t) const;
};
