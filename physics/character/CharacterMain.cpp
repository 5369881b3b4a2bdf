/*
 * Steers the player's pet with the finger, bounces it off what it hits and settles whether it
 * fails or succeeds. update() latches a new press. Each fixedUpdate() then applies the black
 * hole's pull, the steering, the motion tracking and the vertical speed cap, in that order. The
 * hit handlers act between those steps: they go through bounce() and headBoost() or end in
 * setAsFailed(), and leave flags and timers that the next step reads. The state guards nearly
 * everything, because bounces, boosts and outcome changes work only while it is PLAYING.
 */
#include "physics/enemies/Enemy.h"
#include "physics/character/CharacterMain.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundFXManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "framework/core/ParticleSystemExtension.h"
#include "framework/core/Physics2DExt.h"
#include "physics/character/CharacterEyes.h"
#include "physics/character/CharacterLeftRightFlip.h"
#include "physics/character/CharacterRunLinks.h"
#include "physics/obstacles/ActionObject.h"
#include "physics/obstacles/Platform.h"
#include "physics/obstacles/BlackHole.h"
#include "physics/obstacles/Spikes.h"
#include "physics/obstacles/Spring.h"
#include "ui/particles/ParticleEffects.h"

using namespace engine;

TW_REGISTER(CharacterMain) {
  r.field("rigidbody2d", &CharacterMain::rigidbody2d);
  r.field("center", &CharacterMain::center);
  r.field("upLimit", &CharacterMain::upLimit);
  r.field("sidehitLimit", &CharacterMain::sidehitLimit);
  r.field("stickBalancePoint", &CharacterMain::stickBalancePoint);
  r.field("eyes", &CharacterMain::eyes);
  r.field("shield", &CharacterMain::shield);
  r.field("trail", &CharacterMain::trail);
  r.field("deadColorSprites", &CharacterMain::deadColorSprites);
  r.field("deadColor", &CharacterMain::deadColor);
  r.field("deadReleaseJoints", &CharacterMain::deadReleaseJoints);
  r.field("deadPhysicsMaterial", &CharacterMain::deadPhysicsMaterial);
  r.field("deadUnparent", &CharacterMain::deadUnparent);
  r.field("leftRightFlip", &CharacterMain::leftRightFlip);
  r.field("bounceExplosionForceLayerMask", &CharacterMain::bounceExplosionForceLayerMask);
  r.method("activateShield", &CharacterMain::activateShield);
  r.method("disableShield", &CharacterMain::disableShield);
  r.method("handleBottomFailHit", &CharacterMain::handleBottomFailHit);
  r.method("markFalledOutOfScreen", &CharacterMain::markFalledOutOfScreen);
}

namespace {
Vector3 withZ(Vector2 p, float z) { return Vector3(p.x, p.y, z); }
}  // namespace

// Seconds since the pet last beat its greatest height. awake() stamps the time too, so before any
// climb it counts from there.
float CharacterMain::_sinceMaxHeightChangeTime() const { return float(Time::time()) - maxHeightChangeTime; }

// All three positions start on the pet, so the first physics step sees neither a movement nor a
// distance to steer. startPos stays the zero level for maxHeight.
void CharacterMain::awake() {
  if (!rigidbody2d) rigidbody2d = Ref<Rigidbody2D>(getComponent<Rigidbody2D>());
  Vector3 p = transform()->position();
  startPos = lastPos = targetPos = p;
  lastMoveDir = Vector2();
  lastJumpPeakPosition = Vector2(p.x, p.y);
  maxHeightChangeTime = float(Time::time());
}

void CharacterMain::start() { computePlayBand(); }

// Sets the horizontal range, in pixels, in which the pet plays. A 1000 x 1000 view has aspect 1,
// so the margin is 1000 * 0.5 * (1 - 0.5625) = 218.75 and the band runs from 218.75 to 781.25.
// That is 562.5 wide, 9/16 of the height. At 9:16 or narrower the band is the full width.
void CharacterMain::computePlayBand() {
  Camera* camera = CharacterRunLinks::gameCamera();
  float width = camera ? float(camera->pixelWidth()) : float(Screen::width());
  aspect = camera ? camera->aspect() : width / float(Screen::height());
  hMin = 0.0f;
  hMax = width;
  // Wider than 9:16: the band is a centred 9:16 strip.
  if (aspect > 0.5625f) {
    float margin = width * 0.5f * (1.0f - 0.5625f / aspect);
    hMin = margin;
    hMax = width - margin;
  }
}

void CharacterMain::update() {
  controls.update();
  // Kept until fingerControl() consumes it, since a frame can pass without a physics step and the
  // press would otherwise be missed there.
  if (controls.actionKeyPressedNow) pressStart = true;
  // The celebration sparkle.
  if (currentState == State::SUCCESS) emitParticles("Hit", 2);
}

void CharacterMain::fixedUpdate() {
  Rigidbody2D* body = rigidbody2d.get();
  if (!body) return;

  // A caught pet is drawn to the hole and shrinks by 0.5% a step, to about 61% after 100 steps.
  // The drags are set here and not at the catch, because applyFailureEffects() zeroes both after
  // the hole has been stored.
  if (BlackHole* hole = affectingBlackHole.get()) {
    Vector3 c = getCenter();
    Vector3 h = hole->transform()->position();
    Vector2 d = Vector2(h.x - c.x, h.y - c.y).normalized();
    body->addForce(d * 100.0f);
    body->setGravityScale(0.0f);
    body->setDrag(10.0f);
    body->setAngularDrag(1.0f);
    body->addTorque(1.0f);
    Transform* t = body->transform();
    float s = t->localScale().x * 0.995f;
    t->setLocalScale(Vector3(s, s, s));
  }

  // A failed pet is no longer steered, so nothing works against the ragdoll or the black hole. dx
  // is taken before fingerControl() moves the target, so the facing follows the target left by the
  // previous step.
  if (currentState != State::FAILED) {
    float dx = targetPos.x - body->position().x;
    fingerControl(dx);
  }

  // Has to follow the steering, which leans the pet by the previous step's movement, and precede
  // the height test below, which reads the lastPos set here.
  trackMotion();

  // Caps the vertical speed in both directions: with a limit of 10, a speed of 14 becomes 10 and
  // -14 becomes -10. Handlers that set only the frame count reuse the limit of the last bounce.
  if (limitSpeedFrames > 0) {
    Vector2 v = body->velocity();
    if (std::abs(v.y) > limitSpeedMax) {
      v.y = v.y > 0.0f ? limitSpeedMax : -limitSpeedMax;
      body->setVelocity(v);
    }
    --limitSpeedFrames;
  }

  // After the goal the pet floats up.
  if (currentState == State::SUCCESS) body->addForce(Vector2(0.0f, 12.0f));

  float height = lastPos.y - startPos.y;
  if (height > maxHeight) {
    maxHeight = height;
    maxHeightChangeTime = float(Time::time());
    sendEvent("maxHeightChanged");
  }

  // Cleared at the very end, so that what the collision handlers record afterwards is still there
  // for the next step's steering.
  inContact = false;
  inDynamicContact = false;
  bouncedInThisFrame = false;
}

namespace {
// How far past the band's edges (a fraction of its width) the finger can steer the target.
constexpr float kSteerBeyondBand = 0.2f;
}  // namespace

// Turns the finger into a target point, then pushes the body toward it, leans it, checks the sides
// and sets the facing. Without a press the last target stays in force.
void CharacterMain::fingerControl(float dx) {
  Rigidbody2D* body = rigidbody2d.get();
  Camera* camera = CharacterRunLinks::gameCamera();
  const float z = transform()->position().z;

  if (controls.actionKeyPressed && camera) {
    const float width = float(camera->pixelWidth());
    Vector2 p(Mathf::clamp(controls.actionPosition.x, 0.0f, float(Screen::width())),
              Mathf::clamp(controls.actionPosition.y, 0.0f, float(Screen::height())));
    // p may lie anywhere on the screen and sets the target; pb is held to the band and serves the
    // edge tests and the rebased offset.
    Vector2 pb(Mathf::clamp(p.x, hMin, hMax), p.y);

    targetPos = camera->screenToWorldPoint(Vector3(p.x, p.y, 0.0f));
    // From the press on the pet follows the finger's movement, not its absolute point.
    if (pressStart) {
      // The offset is finger minus pet, so the target starts on the pet itself. With the finger at
      // x = 3 and the pet at 1 the offset is 2; moving the finger to 4 puts the target at 2.
      fingerPositionSmooth = targetPos - withZ(body->position(), z);
      pressStart = false;
    }
    // A target past the band's edges lies twice the out-of-screen margin out: a pet steered off
    // the side leaves the screen and fails (step 8) instead of resting half out of view.
    const float reach = (hMax - hMin) * kSteerBeyondBand;
    const float low = hMin - reach, high = hMax + reach;
    // Held near a screen edge, the offset drifts (3% a physics step) until the target lies past
    // that edge: the pet follows the finger off the screen rather than stopping on its edge.
    const bool nearLeft = pb.x < 0.05f * width, nearRight = pb.x > width - 0.05f * width;
    if (nearLeft || nearRight) {
      Vector3 outside = camera->screenToWorldPoint(Vector3(nearRight ? high : low, p.y, 0.0f));
      // targetPos is still the finger's own point here, so this is the offset that would put the
      // target exactly on the outside point. Closing 3% of the gap a step covers about half of it
      // in 23 steps.
      Vector3 drifted = targetPos - outside;
      fingerPositionSmooth = drifted + (fingerPositionSmooth - drifted) * 0.97f;
    }
    targetPos = targetPos - fingerPositionSmooth;

    Vector3 s = camera->worldToScreenPoint(targetPos);
    // On an edge counts as past it (half a pixel for rounding): the rebased offset below puts the
    // target of an unmoved finger right on the edge, and it has to stay out.
    if (s.x < hMin + 0.5f || s.x > hMax - 0.5f) {
      // Past an edge the target goes all the way out, so the pet never rests half out of view;
      // the offset is rebased on the edge, so moving the finger back brings the target back at once.
      const bool left = s.x < hMin + 0.5f;
      // With a band from 0 to 1000, a finger at 900 and a target at 1010, the offset is rebased so
      // that 900 means 1000, while the target itself goes out to 1200. Moving the finger to 880
      // gives 980 in the next step, inside again.
      Vector3 edge = camera->screenToWorldPoint(Vector3(left ? hMin : hMax, s.y, s.z));
      fingerPositionSmooth = camera->screenToWorldPoint(Vector3(pb.x, pb.y, 0.0f)) - edge;
      targetPos = camera->screenToWorldPoint(Vector3(left ? low : high, s.y, s.z));
    }
  }

  if (controls.actionKeyReleasedNow) {
    // Letting go makes the pet's own position the target, so it stops sideways instead of
    // travelling on to the old one.
    targetPos = withZ(body->position(), z);
    fingerPositionSmooth = Vector3();
  }

  // The pet's point on the screen: what follows until the side check moves neither the pet
  // nor the camera (the turn keeps the body's position).
  const bool watched = camera && currentState == State::PLAYING;
  const Vector3 b = watched ? camera->worldToScreenPoint(withZ(body->position(), z)) : Vector3();

  // A pet let go of past a band edge would rest there, out of view yet short of the out-of-screen
  // line: unless the target lies back inside the band, it goes out as a steered one does.
  if (watched) {
    // With a band from 0 to 1000, a pet released at 1050 has its target at 1050 too. That is past
    // 999.5, so the target becomes 1200 and carries the pet over the failure line at 1100.
    float t = camera->worldToScreenPoint(targetPos).x;
    const float reach = (hMax - hMin) * kSteerBeyondBand;
    if (b.x < hMin && t < hMin + 0.5f)
      targetPos = camera->screenToWorldPoint(Vector3(hMin - reach, b.y, b.z));
    else if (b.x > hMax && t > hMax - 0.5f)
      targetPos = camera->screenToWorldPoint(Vector3(hMax + reach, b.y, b.z));
  }

  Vector2 v = body->velocity();
  // Nearly all sideways speed is dropped in each step, so the pet moves by the force below and
  // does not glide past its target.
  body->setVelocity(Vector2(v.x * 0.025f, v.y));

  // The push grows with the distance and is full from 0.5 units on: 0.1 units give 100 * 1.5 =
  // 150, and 0.5 or more give 750.
  float force = Mathf::clamp((targetPos.x - body->position().x) * 1000.0f, -500.0f, 500.0f) * 1.5f;
  // Against a platform that is not dynamic the push falls to 30%, at most 225, so steering presses
  // the pet less hard into it.
  if (inContact && !inDynamicContact) force *= 0.3f;
  body->addForce(Vector2(force, 0.0f));

  // Leans the pet against its last sideways movement: 0.05 units to the right aim at -20, and each
  // step covers a fifth of the remaining turn.
  body->setRotation(Mathf::lerp(body->rotation(), lastMoveDir.x * -400.0f, 0.2f));

  if (watched) {
    float x = b.x;
    // The pet fails a tenth of the band's width outside it, halfway to where an outside target
    // lies, so a pet steered out does cross this line. Failing ends the PLAYING state, so the
    // display is requested once.
    float margin = (hMax - hMin) * 0.1f;
    if (x < hMin - margin || x > hMax + margin) {
      Log::info("CharacterMain: the pet left the screen sideways");
      setAsFailed();
      CharacterRunLinks::showHudDisplay("OutOfScreenInfo");
    }
  }

  // Distances up to 0.025 units keep the present facing, so the pet does not flicker between sides
  // when it is almost on its target. The flip is called only when the direction changes.
  if (std::abs(dx) > 0.025f) {
    if (dx > 0.0f && currentHorizontalDir == HorizontalDir::LEFT) {
      currentHorizontalDir = HorizontalDir::RIGHT;
      if (CharacterLeftRightFlip* f = leftRightFlip.get()) f->flipToRight();
    } else if (dx <= 0.0f && currentHorizontalDir == HorizontalDir::RIGHT) {
      currentHorizontalDir = HorizontalDir::LEFT;
      if (CharacterLeftRightFlip* f = leftRightFlip.get()) f->flipToLeft();
    }
  }
}

// Measures the movement since the last step from positions, not from the velocity, and notes where
// rising turns into falling and back.
void CharacterMain::trackMotion() {
  Vector2 p = rigidbody2d->position();
  lastMoveDir = Vector2(p.x - lastPos.x, p.y - lastPos.y);
  lastPos = withZ(p, transform()->position().z);

  if (lastMoveDir.y >= 0.0f && currentVerticalDir == VerticalDir::DOWN) {
    currentVerticalDir = VerticalDir::UP;
    // The camera marked a fall below its zone: the drop is judged from the last peak.
    if (fallingOutOfScreen) {
      // Tested only when the fall ends, and coming to rest counts as an end. From a peak at 25,
      // turning at 14 is a drop of 11 and fails; turning at 16 is 9 and does not.
      if (currentState == State::PLAYING && lastJumpPeakPosition.y - p.y > 10.0f) {
        setAsFailed();
        CharacterRunLinks::showHudDisplay("HighDropInfo");
      }
      fallingOutOfScreen = false;
    }
  } else if (lastMoveDir.y < 0.0f && currentVerticalDir == VerticalDir::UP) {
    currentVerticalDir = VerticalDir::DOWN;
    // Taken on the first step that goes down, so it lies slightly below the true top of the jump.
    lastJumpPeakPosition = p;
  }
}

// Only a first contact point between the pet's centre and upLimit counts, so standing on something
// does not weaken the steering. Without upLimit the range shrinks to a single height.
void CharacterMain::onCollisionStay2D(const Collision2D& collision) {
  if (collision.contactCount < 1 || collision.contacts.empty()) return;
  Vector2 p = collision.contacts[0].point;
  float low = center ? center->position().y : transform()->position().y;
  float high = upLimit ? upLimit->position().y : low;
  if (p.y < low || p.y > high) return;
  inContact = true;
  if (GameObject* other = collision.gameObject())
    if (Platform* platform = other->getComponent<Platform>(); platform && platform->isDynamic()) inDynamicContact = true;
}

void CharacterMain::onDestroy() {
  // A failure moves this object out of the pet's tree, so it would outlive the pet if it were not
  // destroyed here.
  if (GameObject* g = deadUnparent.get()) Object::destroy(g);
}

Vector3 CharacterMain::getCenter() { return center ? center->position() : transform()->position(); }

// Compares in the centre's local space, so the pet's lean does not matter: with a limit of 0.4, a
// point at local x -0.3 is inside and one at 0.5 is not. The limit's own position is relative to
// its parent, which must therefore share the centre's space. A missing mark gives false.
bool CharacterMain::isInsideSideHitLimit(Vector3 position) const {
  if (!center || !sidehitLimit) return false;
  Vector3 local = center->inverseTransformPoint(position);
  return std::abs(local.x) < sidehitLimit->localPosition().x;
}

// Throws the pet upward and records the place as one to return to. Every successful, failed or
// otherwise finished pet is left alone.
void CharacterMain::bounce(float multiply, bool pogoSound) {
  if (currentState != State::PLAYING) return;
  safeLocation = transform()->position();
  sendEvent("RegisterSafeLocation");
  Rigidbody2D* body = rigidbody2d.get();
  if (!body) return;
  Vector2 v = body->velocity();
  // A pet already rising faster keeps its speed: a bounce worth 7 leaves a rise of 9 at 9, and the
  // cap below then becomes 9 as well.
  float vy = std::max(v.y, bouncePower * multiply * bounceFactor);
  body->setVelocity(Vector2(v.x, vy));
  if (pogoSound) playSound("PogoJump");
  // For three steps nothing may throw the pet faster than the bounce.
  limitSpeedFrames = 3;
  limitSpeedMax = vy;
}

// Gives at least the boost's upward speed, like bounce(), but registers no safe location and sets
// no cap. A cap still running from an earlier bounce applies to it.
void CharacterMain::headBoost(float multiply) {
  if (currentState != State::PLAYING) return;
  if (Rigidbody2D* body = rigidbody2d.get()) {
    Vector2 v = body->velocity();
    body->setVelocity(Vector2(v.x, std::max(v.y, headBoostPower * multiply * headBoostFactor)));
  }
  if (CharacterEyes* e = eyes.get()) e->blinkNow();
  playSound("Headbutt");
}

void CharacterMain::appleDecorationExplosionAt(Vector3 hitPoint) {
  Physics2DExt::ExplosionForce(Vector2(hitPoint.x, hitPoint.y), 0.5f, bounceExplosionForceLayerMask, 0.5f);
}

// The order of the cases matters: the platform's own refusal to bounce comes before the direction,
// and a landing comes before the quarter-second pause, so the pause never blocks it.
void CharacterMain::handlePlatformHit(HitDirection dir, Platform* platform, Vector3 hitPoint) {
  if (!platform) return;
  if (currentState == State::FAILED) {
    emitParticles("Hit", 5);
    return;
  }
  // Touching two platforms in one step would otherwise bounce the pet, and play the effects,
  // twice.
  if (bouncedInThisFrame) return;
  const float now = float(Time::time());
  if (!platform->bouncable) {
    // Landing on a flat, non-bouncing surface starts the drop measure again.
    lastJumpPeakPosition = Vector2(lastPos.x, lastPos.y);
    limitSpeedFrames = 3;
  } else if (platform->inNonBouncableState(dir)) {
    limitSpeedFrames = 3;
  } else if (dir == PlayerHittableObstacle::BOTTOM) {
    bounce(1.0f, true);
    bouncedInThisFrame = true;
    appleDecorationExplosionAt(hitPoint);
    lastBoostHitTime = now;
    playParticles("Jump", stickBalancePoint ? stickBalancePoint->position() : transform()->position());
  } else if (now - 0.25f <= lastBoostHitTime) {
    // Head and side hits within 0.25 seconds of the last boost only renew the cap. After a landing
    // at 10.0, a side hit at 10.2 gives no push and one at 10.3 does.
    limitSpeedFrames = 3;
  } else if (dir == PlayerHittableObstacle::TOP) {
    headBoost(platform->headBoostMultiply);
    appleDecorationExplosionAt(hitPoint);
    emitParticles("Hit", 1);
    lastBoostHitTime = now;
  } else if (dir == PlayerHittableObstacle::SIDE) {
    bounce(0.7f, false);
    playSound("SideJump");
    lastBoostHitTime = now;
  }
}

void CharacterMain::handleSpringHit(HitDirection dir, Spring* spring) {
  if (currentState == State::FAILED) return;
  // Anything but a hit from below or the side, an unknown direction included, counts as a head
  // boost.
  if (dir == PlayerHittableObstacle::BOTTOM || dir == PlayerHittableObstacle::SIDE) bounce(1.3f, true);
  else headBoost(spring ? spring->headBoostMultiply : 1.0f);
}

void CharacterMain::handleEnemyHit(HitDirection dir, Enemy* enemy, Vector3 hitPoint) {
  if (currentState == State::FAILED || !enemy) return;
  // Comes before the danger test, so landing on such an enemy bounces the pet even while the enemy
  // is alive and no shield is up.
  if (dir == PlayerHittableObstacle::BOTTOM && enemy->jumpOnHeadKills) {
    bounce(1.0f, true);
    return;
  }
  if (enemy->_alive() && !enemy->isHarmless() && !shieldActive) {
    // When the side of the hit is unclear, an enemy that can be jumped on gets no effect at all,
    // since the hit may have been a landing.
    if (dir == PlayerHittableObstacle::UNKNOWN && enemy->jumpOnHeadKills) return;
    // Fails first and sticks afterwards: the failure destroys the joints under deadReleaseJoints,
    // and a joint added earlier could be among them.
    setAsFailed();
    playSound("EnemyKills");
    if (enemy->stuckToUserWhenHit) {
      enemy->stuckedToUser();
      stuckTo(enemy->rigidbody2d.get(), hitPoint);
    }
    return;
  }
  // Reached with a dead or harmless enemy or an active shield: landing still bounces, and other
  // directions do nothing.
  if (dir == PlayerHittableObstacle::BOTTOM) bounce(1.0f, true);
}

void CharacterMain::handleHitBySpikes(Spikes* spikes, Vector3 hitPoint) {
  if (currentState == State::FAILED || shieldActive) return;
  setAsFailed();
  stuckTo(spikes ? spikes->getRigidBody2D() : nullptr, hitPoint);
}

// Returns whether the pet was caught; a shielded one is not, and nothing changes for it.
bool CharacterMain::handleHitByBlackHole(BlackHole* blackHole) {
  if (shieldActive) return false;
  affectingBlackHole = Ref<BlackHole>(blackHole);
  // Must be set before setAsFailed(), whose effects read it to leave out the death particles and
  // the failure sounds.
  _blackHoleCaught = true;
  if (TrailRenderer* t = trail.get()) t->setEnabled(false);
  setAsFailed();
  CharacterRunLinks::requestAutoContinue();
  CharacterRunLinks::shieldOnNextGameplayStart();
  playSound("BlackHole");
  return true;
}

void CharacterMain::handleBottomFailHit() {
  // The shield saves the pet once more.
  if (shieldActive) bounce(1.0f, true);
  else setAsFailed();
}

void CharacterMain::handleActionObjectHit(ActionObject* actionObject, bool enter) {
  if (currentState == State::FAILED || !actionObject || actionObject->actionType != ActionObject::FATAL || shieldActive) return;
  setAsFailed();
  playSound("EnemyKills");
}

// Ties the pet to the body at the point of the hit with a spring of length 0, so it hangs where it
// touched.
void CharacterMain::stuckTo(Rigidbody2D* body, Vector3 hitPoint) {
  Rigidbody2D* own = rigidbody2d.get();
  GameObject* holder = own ? own->gameObject() : gameObject();
  auto* joint = holder->addComponent<SpringJoint2D>();
  joint->setFrequency(10.0f);
  joint->setDampingRatio(1.0f);
  joint->setDistance(0.0f);
  Vector3 local = transform()->inverseTransformPoint(hitPoint);
  joint->setAnchor(Vector2(local.x, local.y));
  joint->setAutoConfigureConnectedAnchor(true);
  joint->setConnectedBody(body);
}

void CharacterMain::activateShield() {
  // A second call during a running shield is ignored and does not lengthen its 3.5 seconds.
  if (shieldActive) return;
  if (GameObject* s = shield.get()) s->setActive(true);
  shieldActive = true;
  invoke("disableShield", 3.5f);
}

void CharacterMain::disableShield() {
  if (!shieldActive) return;
  if (GameObject* s = shield.get()) s->setActive(false);
  shieldActive = false;
  // Needed when the shield ends early. Raised at 0 s, dropped at 1 s and raised again at 2 s, it
  // would otherwise be ended by the old timer at 3.5 s, after 1.5 seconds.
  cancelInvoke("disableShield");
}

void CharacterMain::ContinueFrom(Vector3 position) {
  transform()->setPosition(position);
  if (Rigidbody2D* body = rigidbody2d.get()) body->setPosition(Vector2(position.x, position.y));
  // Without this the next step would see the whole relocation as one movement, and the steering
  // would pull the pet back to its old target. The bounce that follows works only if the state is
  // already PLAYING, as nothing here changes it.
  targetPos = lastPos = position;
  bounce(1.0f, true);
}

void CharacterMain::setAsSuccess() {
  if (currentState != State::PLAYING) return;
  // Has to come before the state changes, because bounce() ignores a pet that is no longer
  // PLAYING.
  bounce(1.0f, true);
  CharacterBase::setAsSuccess();
  playSound("Complete");
}

void CharacterMain::setAsFailed() {
  // Checked here as well as in the base class, so that the effects below run once and not at every
  // later hit.
  if (currentState != State::PLAYING) return;
  CharacterBase::setAsFailed();
  applyFailureEffects();
}

void CharacterMain::applyFailureEffects() {
  if (Rigidbody2D* body = rigidbody2d.get()) {
    // Frees the body to tumble under the physics alone.
    body->setConstraints(RigidbodyConstraints2D::None);
    body->setDrag(0.0f);
    body->setAngularDrag(0.0f);
  }
  for (auto& r : deadColorSprites)
    if (SpriteRenderer* s = r.get()) s->setColor(deadColor);
  // The pet falls apart into a ragdoll.
  for (auto& o : deadReleaseJoints) {
    GameObject* g = o.get();
    if (!g) continue;
    for (Joint2D* j : g->getComponentsInChildren<Joint2D>(true)) {
      // Disabled first, so the joint lets go at once whenever the destruction itself takes effect.
      j->setEnabled(false);
      Object::destroy(j);
    }
    if (Rigidbody2D* b = g->getComponent<Rigidbody2D>()) {
      b->setBodyType(RigidbodyType2D::Dynamic);
      b->setSimulated(true);
    }
  }
  if (deadPhysicsMaterial) {
    if (Rigidbody2D* body = rigidbody2d.get()) body->setSharedMaterial(deadPhysicsMaterial);
    // Includes the colliders of inactive children, so parts shown later have the same material.
    for (Collider2D* c : gameObject()->getComponentsInChildren<Collider2D>(true)) c->setSharedMaterial(deadPhysicsMaterial);
  }
  if (GameObject* g = deadUnparent.get()) g->setParent(gameObject()->parent());
  if (CharacterEyes* e = eyes.get()) e->setToDead();
  emitParticles("Hit", 5);
  if (!_blackHoleCaught) {
    playParticles("Death", transform()->position());
    playSound("FailedSignal");
    playSound("Hit");
  }
}

void CharacterMain::playSound(const char* id) {
  if (SoundFXManager* sounds = SoundFXManager::i()) sounds->play(id);
}

void CharacterMain::emitParticles(const char* name, int count) {
  if (ParticleEffects* effects = ParticleEffects::i())
    if (ParticleSystem* system = effects->get(name)) ParticleSystemExtension::EmitFrom(system, transform()->position(), count);
}

void CharacterMain::playParticles(const char* name, Vector3 position) {
  if (ParticleEffects* effects = ParticleEffects::i())
    if (ParticleSystem* system = effects->get(name)) ParticleSystemExtension::PlayAt(system, position);
}
