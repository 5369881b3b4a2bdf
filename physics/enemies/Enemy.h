#pragma once
// The creatures of a level: killed by a landing from above, deadly to touch otherwise. A dead
// enemy turns green, plays its kill effects, pays its coins and lets its springs go, so that
// its small ragdoll falls apart; every run start brings it back.
#include <string>

#include "contracts/RunBehaviours.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/core/VariedValue.h"
#include "physics/character/CharacterBase.h"
#include "physics/character/CharacterEyes.h"
#include "physics/obstacles/PlatformHidable.h"
#include "physics/obstacles/PlayerHittableObstacle.h"
#include "physics/state/Rigidbody2DStates.h"

class Enemy : public PlayerHittableObstacle {
  TW_CLASS(Enemy, PlayerHittableObstacle)
public:
  bool jumpOnHeadKills = true;
  engine::Ref<engine::Rigidbody2D> rigidbody2d;
  std::string hitSound, killSound, killTuneSound;
  engine::Ref<CoinBurster> killCoinReward;
  engine::Ref<PlatformHidable> hideWhenDead;
  engine::Ref<PlatformHidable> showWhenDead;
  engine::Ref<engine::SpriteRenderer> changeColourWhenDead;
  bool stuckToUserWhenHit = false;
  engine::Ref<Rigidbody2DStates> rigidbody2dStates;
  float releaseSpringsAfterKillTime = 0.25f;
  engine::Ref<engine::GameObject> releaseSpringsFrom;
  engine::Ref<CharacterEyes> eyes;
  bool isBoss = false;
  std::string killParticles;
  engine::Ref<engine::Transform> killParticlesPosition;
  bool alive = true;
  bool harmless = false;

  void reset() override;
  void hitByPlayer(CharacterMain* player, PlayerHitDirection dir, engine::Vector3 hitPoint) override;
  void hitByActionObject(ActionObject* actionObject, engine::Vector3 hitPoint) override;
  bool bottomHitDownOnly() override { return false; }
  virtual engine::Vector3 getPosition();
  virtual void kill();

  bool isHarmless() const { return harmless; }
  bool _alive() const { return alive; }
  void makeVunerable();
  void makeHarmless();
  void stuckedToUser();
  void releaseAfterKill();
  void emitDeadParticles();
  // Every joint but hinges on the object (and below it when recursive) on or off; the second
  // form switches the hinges' limits too.
  static void setEnableSprings(engine::GameObject* object, bool enabled, bool recursive);
  static void setEnableSpringsAndLimits(engine::GameObject* object, bool enabled, bool recursive);

protected:
  void play(const std::string& id, float volume = 1) const;
  static void hitParticles(engine::Vector3 at, int count);
  static void particles(const char* name, engine::Vector3 at);
};

// Floats on a sine path between two points or between random targets, bobbing and rocking.
class MovingEnemy : public Enemy {
  TW_CLASS(MovingEnemy, Enemy)
public:
  engine::Ref<engine::Rigidbody2D> moveRoot;
  bool circleMove = true;
  engine::Ref<engine::Transform> moveFrom, moveTo;
  bool targetMove = false;
  float targetChangeTime = 2;
  float speed = 1;
  float hoverSpeed = 1, hoverAmount = 1;
  float rotateAmount = 0, rotateSpeed = 0, rotateStart = 0;
  float startBias = 0;
  float startSmoothing = 1.5f;
  bool randomStartCounter = true;
  // Run time.
  float awakeTime = 0;
  float liveTime = 0;
  float lastTargetChangeTime = -1;
  engine::Vector2 moveTarget;
  engine::Vector3 moveToTargetStart;
  float initialRotation = 0;

  void awake() override;
  void reset() override;
  void fixedUpdate() override;
  virtual void init();
  void setNewTarget(bool firstTime);
};

// Needs several hits (the scene wires its hit report to hit()); harmless for a moment after each.
class MovingEnemyMultiHit : public MovingEnemy {
  TW_CLASS(MovingEnemyMultiHit, MovingEnemy)
public:
  int hitAmount = 3;
  std::vector<engine::Ref<engine::GameObject>> hitReleaseSpringsFrom;
  std::string releaseSpringsSound;
  int hits = 0;
  float lastHitTime = -1e9f;

  void reset() override;
  void hit();
};

// Pushes itself at the closest character now and then.
class AttackingEnemy : public Enemy {
  TW_CLASS(AttackingEnemy, Enemy)
public:
  VariedValue attackPower;
  VariedValue attackTime;
  bool autoAttacking = false;
  float startBias = 0;
  float awakeTime = 0;
  float nextAttackTime = 0;
  engine::Ref<CharacterBase> targetCharacter;

  void awake() override;
  void reset() override;
  void fixedUpdate() override;
  engine::Vector3 getPosition() override;
  void init();
  void attack();
};

// Sets fixed velocities on bodies every few seconds (a jumping enemy's legs).
class MovementStaticSpeed : public engine::Behaviour {
  TW_CLASS(MovementStaticSpeed, engine::Behaviour)
public:
  std::vector<engine::Ref<engine::Rigidbody2D>> rigidbodies;
  engine::Vector2 speed;
  bool repeat = true;
  float freq = 3;
  float bias = 0;

  void awake() override;
  void restart();
  void set();
};

// Jumps by the velocities of its MovementStaticSpeed.
class JumpingEnemy : public Enemy {
  TW_CLASS(JumpingEnemy, Enemy)
public:
  engine::Ref<MovementStaticSpeed> jumpPower;

  void awake() override;
  void reset() override;
  void init();
};
