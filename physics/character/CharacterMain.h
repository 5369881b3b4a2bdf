#pragma once
// The pet: a small animal on a spring-loaded stick. Each physics step it is pushed sideways
// toward a target that follows the finger inside the play band (a centred 9:16 strip of the
// game camera), gravity pulls it down, and the obstacles it touches call the handlers below
// with the side of the pet that was hit. Bounces, head boosts and the outcome live here.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "physics/character/CharacterBase.h"
#include "physics/input/GeneralCharacterControls.h"
#include "physics/obstacles/PlayerHittableObstacle.h"

class ActionObject;
class BlackHole;
class Enemy;
class CharacterEyes;
class CharacterLeftRightFlip;
class Platform;
class Spikes;
class Spring;

class CharacterMain : public CharacterBase {
  TW_CLASS(CharacterMain, CharacterBase)
public:
  using HitDirection = PlayerHittableObstacle::PlayerHitDirection;
  enum class VerticalDir { UP = 0, DOWN = 1 };
  enum class HorizontalDir { LEFT = 0, RIGHT = 1 };

  // Upward speed of a full bounce and of a head boost, units per second.
  static constexpr float bouncePower = 7.55f;
  static constexpr float headBoostPower = 4.5f;

  // --- Set on the template ---
  // The driven body of the pet.
  engine::Ref<engine::Rigidbody2D> rigidbody2d;
  // Centre marker: getCenter; contacts below it are bottom contacts.
  engine::Ref<engine::Transform> center;
  // Head marker: contacts above its height hit the head.
  engine::Ref<engine::Transform> upLimit;
  // Its local x is the half-width within which a contact below the head still counts as bottom.
  engine::Ref<engine::Transform> sidehitLimit;
  // Where the jump effect plays at a platform bounce.
  engine::Ref<engine::Transform> stickBalancePoint;
  // Blink and dead looks.
  engine::Ref<CharacterEyes> eyes;
  // Shown while the shield is active.
  engine::Ref<engine::GameObject> shield;
  // Switched off when a black hole catches the pet.
  engine::Ref<engine::TrailRenderer> trail;
  // Tinted with deadColor at failure.
  std::vector<engine::Ref<engine::SpriteRenderer>> deadColorSprites;
  // The failure tint.
  engine::Color deadColor = engine::Color(0.3f, 0.3f, 0.3f, 1.0f);
  // Their joints are destroyed and their bodies freed at failure (the pet falls apart).
  std::vector<engine::Ref<engine::GameObject>> deadReleaseJoints;
  // Given to the pet body and its colliders at failure.
  std::shared_ptr<engine::PhysicsMaterial2D> deadPhysicsMaterial;
  // Moved out of the pet at failure; destroyed with the pet.
  engine::Ref<engine::GameObject> deadUnparent;
  // Facing.
  engine::Ref<CharacterLeftRightFlip> leftRightFlip;
  // Layers of the loose bodies pushed by the small explosion at a bounce or head hit.
  uint32_t bounceExplosionForceLayerMask = 0;

  // --- Run-time state ---
  // Input state, owned by the pet.
  GeneralCharacterControls controls;
  // Height origin (position at creation).
  engine::Vector3 startPos;
  // Body position at the end of the last physics step.
  engine::Vector3 lastPos;
  // Displacement of the last physics step.
  engine::Vector2 lastMoveDir;
  // Where the pet last turned from rising to falling.
  engine::Vector2 lastJumpPeakPosition;
  VerticalDir currentVerticalDir = VerticalDir::UP;
  HorizontalDir currentHorizontalDir = HorizontalDir::LEFT;
  // World point the pet is pushed toward (only x is used).
  engine::Vector3 targetPos;
  // Offset between the finger's world point and the target.
  engine::Vector3 fingerPositionSmooth;
  // A press began since the last physics step.
  bool pressStart = false;
  // The black hole pulling the pet in.
  engine::Ref<BlackHole> affectingBlackHole;
  bool shieldActive = false;
  // Greatest height of lastPos above startPos, and the game time it last rose.
  float maxHeight = 0.0f;
  float maxHeightChangeTime = 0.0f;
  // Set by the contacts of the last physics step.
  bool inContact = false;
  bool inDynamicContact = false;
  // Set by the camera while the pet falls below its fall zone.
  bool fallingOutOfScreen = false;
  // Camera aspect and the play band in screen pixels.
  float aspect = 0.5625f;
  float hMin = 0.0f;
  float hMax = 0.0f;
  // Physics steps left in which the vertical speed is capped, and the cap.
  int limitSpeedFrames = 0;
  float limitSpeedMax = 0.0f;
  // Game time of the last platform bounce or platform head or side boost.
  float lastBoostHitTime = 0.0f;
  // A platform bounce happened since the last physics step.
  bool bouncedInThisFrame = false;
  // Multipliers of every bounce and head boost: the run sets them from the pogo's upgrades
  // (1 plays as the stick itself does).
  float bounceFactor = 1.0f;
  float headBoostFactor = 1.0f;
  // The position sent with the last "RegisterSafeLocation" event (the continue point).
  engine::Vector3 safeLocation;

  float _maxHeight() const { return maxHeight; }
  float _sinceMaxHeightChangeTime() const;
  bool _inContact() const { return inContact; }
  bool _inDynamicContact() const { return inDynamicContact; }

  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onCollisionStay2D(const engine::Collision2D& collision) override;
  void onDestroy() override;

  engine::Vector3 getCenter() override;
  void blockControls() override { controls.block = true; }
  void releaseControls() override { controls.block = false; }
  void setAsFailed() override;
  void setAsSuccess() override;

  // Throws the pet up at bouncePower x multiply at least; caps the vertical speed there for
  // three physics steps.
  void bounce(float multiply, bool pogoSound);
  // Throws the pet up at headBoostPower x multiply at least.
  void headBoost(float multiply);

  // Reactions to obstacles, called with the side of the pet that was hit.
  void handlePlatformHit(HitDirection dir, Platform* platform, engine::Vector3 hitPoint);
  void handleSpringHit(HitDirection dir, Spring* spring);
  void handleHitBySpikes(Spikes* spikes, engine::Vector3 hitPoint);
  // A stomp bounces (the enemy dies by its own handler); a touch of a living, harmful enemy fails.
  void handleEnemyHit(HitDirection dir, Enemy* enemy, engine::Vector3 hitPoint);
  // False when the shield saved the pet.
  bool handleHitByBlackHole(BlackHole* blackHole);
  void handleBottomFailHit();
  void handleActionObjectHit(ActionObject* actionObject, bool enter);

  // A shield of 3.5 s against spikes, black holes and the bottom trigger.
  void activateShield();
  void disableShield();
  // Puts the pet at a continue point and bounces it.
  void ContinueFrom(engine::Vector3 position);

  void markFalledOutOfScreen() { fallingOutOfScreen = true; }
  bool isFallingOutOfScreen() const { return fallingOutOfScreen; }
  bool isGoingDown() const { return lastMoveDir.y <= 0.0f; }
  bool isGoingUp() const { return lastMoveDir.y > 0.0f; }
  // The point lies within the side-hit half-width of the centre marker.
  bool isInsideSideHitLimit(engine::Vector3 position) const;

  // Hangs the pet on the body (or a world point) with a stiff spring at the hit point.
  void stuckTo(engine::Rigidbody2D* body, engine::Vector3 hitPoint);
  // Pushes loose decorations around the hit point.
  void appleDecorationExplosionAt(engine::Vector3 hitPoint);

private:
  void computePlayBand();
  void fingerControl(float dx);
  void trackMotion();
  void applyFailureEffects();
  void playSound(const char* id);
  // Effects of the scene's particle registry; skipped when it or the system is missing.
  void emitParticles(const char* name, int count);
  void playParticles(const char* name, engine::Vector3 position);

  bool _blackHoleCaught = false;
};
