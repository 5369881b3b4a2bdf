/*
 * Takes an enemy from contact to death and back to life at the next reset. Contacts and counted
 * hits lead to kill(), which plays the effects, clears alive and schedules the spring release and
 * a particle repeat by method name; reset() cancels these and restores bodies, colour and joints.
 * The derived enemies run Enemy::reset() first and then their own init(), which awake() also uses.
 * The fixedUpdate() steps of the moving and attacking kinds do nothing while alive is false.
 */
#include "physics/enemies/Enemy.h"

#include <cmath>
#include <numbers>

#include "audio/SoundFXManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/reflect/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "physics/character/CharacterMain.h"
#include "physics/character/CharacterManager.h"
#include "physics/obstacles/ActionObject.h"
#include "ui/particles/ParticleEffects.h"

using namespace engine;

TW_REGISTER(Enemy) {
  r.field("jumpOnHeadKills", &Enemy::jumpOnHeadKills);
  r.field("rigidbody2d", &Enemy::rigidbody2d);
  r.field("hitSound", &Enemy::hitSound);
  r.field("killSound", &Enemy::killSound);
  r.field("killTuneSound", &Enemy::killTuneSound);
  r.field("killCoinReward", &Enemy::killCoinReward);
  r.field("hideWhenDead", &Enemy::hideWhenDead);
  r.field("showWhenDead", &Enemy::showWhenDead);
  r.field("changeColourWhenDead", &Enemy::changeColourWhenDead);
  r.field("stuckToUserWhenHit", &Enemy::stuckToUserWhenHit);
  r.field("rigidbody2dStates", &Enemy::rigidbody2dStates);
  r.field("releaseSpringsAfterKillTime", &Enemy::releaseSpringsAfterKillTime);
  r.field("releaseSpringsFrom", &Enemy::releaseSpringsFrom);
  r.field("eyes", &Enemy::eyes);
  r.field("isBoss", &Enemy::isBoss);
  r.field("killParticles", &Enemy::killParticles);
  r.field("killParticlesPosition", &Enemy::killParticlesPosition);
  r.field("harmless", &Enemy::harmless);
  r.method("kill", &Enemy::kill);
  r.method("reset", &Enemy::reset);
  r.method("makeVunerable", &Enemy::makeVunerable);
  // kill(), makeVunerable() and reset() pass the names of this and the next two methods as strings
  // to invoke and cancelInvoke, so a rename has to be made there too.
  r.method("makeHarmless", &Enemy::makeHarmless);
  r.method("releaseAfterKill", &Enemy::releaseAfterKill);
  r.method("emitDeadParticles", &Enemy::emitDeadParticles);
}

TW_REGISTER(MovingEnemy) {
  r.field("moveRoot", &MovingEnemy::moveRoot);
  r.field("circleMove", &MovingEnemy::circleMove);
  r.field("moveFrom", &MovingEnemy::moveFrom);
  r.field("moveTo", &MovingEnemy::moveTo);
  r.field("targetMove", &MovingEnemy::targetMove);
  r.field("targetChangeTime", &MovingEnemy::targetChangeTime);
  r.field("speed", &MovingEnemy::speed);
  r.field("hoverSpeed", &MovingEnemy::hoverSpeed);
  r.field("hoverAmount", &MovingEnemy::hoverAmount);
  r.field("rotateAmount", &MovingEnemy::rotateAmount);
  r.field("rotateSpeed", &MovingEnemy::rotateSpeed);
  r.field("rotateStart", &MovingEnemy::rotateStart);
  r.field("startBias", &MovingEnemy::startBias);
  r.field("startSmoothing", &MovingEnemy::startSmoothing);
  r.field("randomStartCounter", &MovingEnemy::randomStartCounter);
  r.method("init", &MovingEnemy::init);
}

TW_REGISTER(MovingEnemyMultiHit) {
  r.field("hitAmount", &MovingEnemyMultiHit::hitAmount);
  r.field("hitReleaseSpringsFrom", &MovingEnemyMultiHit::hitReleaseSpringsFrom);
  r.field("releaseSpringsSound", &MovingEnemyMultiHit::releaseSpringsSound);
  r.method("hit", &MovingEnemyMultiHit::hit);
}

TW_REGISTER(AttackingEnemy) {
  r.field("attackPower", &AttackingEnemy::attackPower);
  r.field("attackTime", &AttackingEnemy::attackTime);
  r.field("autoAttacking", &AttackingEnemy::autoAttacking);
  r.field("startBias", &AttackingEnemy::startBias);
  r.method("attack", &AttackingEnemy::attack);
  r.method("init", &AttackingEnemy::init);
}

TW_REGISTER(MovementStaticSpeed) {
  r.field("rigidbodies", &MovementStaticSpeed::rigidbodies);
  r.field("speed", &MovementStaticSpeed::speed);
  r.field("repeat", &MovementStaticSpeed::repeat);
  r.field("freq", &MovementStaticSpeed::freq);
  r.field("bias", &MovementStaticSpeed::bias);
  r.method("restart", &MovementStaticSpeed::restart);
  r.method("set", &MovementStaticSpeed::set);
}

TW_REGISTER(JumpingEnemy) { r.field("jumpPower", &JumpingEnemy::jumpPower); }

namespace {
float now() { return float(Time::time()); }
constexpr float pi = std::numbers::pi_v<float>;
Vector3 at(Vector2 p) { return {p.x, p.y, 0}; }
Vector2 xy(Vector3 p) { return {p.x, p.y}; }
}  // namespace

// --- the enemy ---

void Enemy::play(const std::string& id, float volume) const {
  // An empty id stands for no sound, so callers pass their sound fields without testing them.
  if (id.empty() || !SoundFXManager::hasInstance()) return;
  if (volume == 1) SoundFXManager::i()->play(id);
  else SoundFXManager::i()->play(id, volume);
}

void Enemy::hitParticles(Vector3 pos, int count) {
  if (!ParticleEffects::hasInstance()) return;
  if (ParticleSystem* hit = ParticleEffects::i()->getAt("Hit", pos)) hit->emit(count);
}

void Enemy::particles(const char* name, Vector3 pos) {
  if (!ParticleEffects::hasInstance()) return;
  if (ParticleSystem* p = ParticleEffects::i()->getAt(name, pos)) p->play();
}

Vector3 Enemy::getPosition() {
  if (Rigidbody2D* b = rigidbody2d.get()) return at(b->position());
  return transform()->position();
}

void Enemy::hitByPlayer(CharacterMain* player, PlayerHitDirection dir, Vector3 hitPoint) {
  if (!player) return;
  // The kill comes before the player's handler, so handleEnemyHit() already finds alive false
  // after a deadly landing. A kill also clears harmless, so such a landing skips the burst of 15
  // particles below.
  if (player->_currentState() != CharacterBase::State::FAILED && dir == BOTTOM && jumpOnHeadKills) kill();
  if (dir == BOTTOM && harmless) hitParticles(hitPoint, 15);
  player->handleEnemyHit(dir, this, hitPoint);
  // Every touch of a dead enemy replays its kill sound quietly.
  if (!alive) play(killSound, 0.25f);
}

void Enemy::hitByActionObject(ActionObject* actionObject, Vector3 hitPoint) {
  // alive is tested here as well as in kill(), because the spike sound and the boss effects below
  // must not play again for an enemy that is already dead.
  if (!actionObject || actionObject->actionType != ActionObject::FATAL || !alive) return;
  kill();
  play("EnemySpikeHit");
  if (isBoss) {
    particles("BossKillHit", getPosition());
    hitParticles(hitPoint, 15);
  }
}

void Enemy::kill() {
  // A second call does nothing, so the coins are paid once per life.
  if (!alive) return;
  Log::info(cat("Enemy: ", gameObject()->name(), " killed"));
  if (CoinBurster* coins = killCoinReward.get()) coins->burst();
  if (PlatformHidable* h = hideWhenDead.get()) h->hide();
  if (PlatformHidable* s = showWhenDead.get()) s->show();
  if (CharacterEyes* e = eyes.get()) {
    e->setToDead();
    e->setColor(Color::green());
  }
  if (SpriteRenderer* r = changeColourWhenDead.get()) r->setColor(Color::green());
  play(hitSound);
  play(killSound);
  play(killTuneSound);
  Vector3 pos = getPosition();
  particles("Death", pos);
  hitParticles(pos, 10);
  if (!killParticles.empty()) particles("EnemySquish", killParticlesPosition ? killParticlesPosition->position() : pos);
  alive = false;
  // Also drops a makeHarmless call still pending from makeVunerable(), so no leftover timer
  // touches the flag after death.
  makeHarmless();
  // With a time of 0 or less nothing is scheduled, and the springs stay on until something else
  // releases them.
  if (releaseSpringsAfterKillTime > 0) invoke("releaseAfterKill", releaseSpringsAfterKillTime);
  // One particle every 0.2 seconds, about five a second, until reset() cancels the repeat.
  invokeRepeating("emitDeadParticles", 0.2f, 0.2f);
}

void Enemy::emitDeadParticles() { hitParticles(getPosition(), 1); }

// Holds harmless true for 0.25 seconds; the scheduled makeHarmless() ends that window by setting
// the flag back to false.
void Enemy::makeVunerable() {
  harmless = true;
  invoke("makeHarmless", 0.25f);
}

void Enemy::makeHarmless() {
  // Without this an old timer could cut a later window short: opened at 1.0, closed by hand at 1.1
  // and opened again at 1.2, it would end at 1.25 instead of 1.45.
  cancelInvoke("makeHarmless");
  harmless = false;
}

void Enemy::stuckedToUser() { setEnableSprings(releaseSpringsFrom.get(), false, false); }

void Enemy::releaseAfterKill() { setEnableSprings(releaseSpringsFrom.get(), false, false); }

// Hinges are skipped, so parts held by them stay attached when the other joints let go. Without
// recursive only joints on the object itself are switched.
void Enemy::setEnableSprings(GameObject* object, bool enabled, bool recursive) {
  if (!object) return;
  std::vector<Joint2D*> joints = recursive ? object->getComponentsInChildren<Joint2D>(true) : object->getComponents<Joint2D>();
  for (Joint2D* j : joints)
    if (!dynamic_cast<HingeJoint2D*>(j)) j->setEnabled(enabled);
}

void Enemy::setEnableSpringsAndLimits(GameObject* object, bool enabled, bool recursive) {
  if (!object) return;
  std::vector<Joint2D*> joints = recursive ? object->getComponentsInChildren<Joint2D>(true) : object->getComponents<Joint2D>();
  for (Joint2D* j : joints) {
    // The hinge itself stays enabled and loses only its angle limits, so the part still hangs on
    // but can swing all the way round.
    if (auto* hinge = dynamic_cast<HingeJoint2D*>(j)) hinge->setUseLimits(enabled);
    else j->setEnabled(enabled);
  }
}

void Enemy::reset() {
  // The bodies are put back before the joints are switched on below, so that the springs do not
  // pull on parts still lying where they fell.
  if (Rigidbody2DStates* s = rigidbody2dStates.get()) s->returnStates();
  harmless = false;
  alive = true;
  if (CharacterEyes* e = eyes.get()) e->setToAlive();
  cancelInvoke("makeHarmless");
  if (SpriteRenderer* r = changeColourWhenDead.get()) r->setColor(Color::white());
  setEnableSprings(releaseSpringsFrom.get(), true, false);
  cancelInvoke("emitDeadParticles");
  // A quick reset would otherwise lose its springs again: killed at 5.0 with the default delay and
  // reset at 5.1, the old call would still arrive at 5.25.
  cancelInvoke("releaseAfterKill");
}

// --- moving enemy ---

void MovingEnemy::awake() { init(); }

void MovingEnemy::reset() {
  // Has to come before init(), which takes the root's current rotation as the rest angle and so
  // needs the bodies already restored.
  Enemy::reset();
  init();
}

void MovingEnemy::init() {
  // awakeTime is the zero point of all the sine phases in fixedUpdate(); a positive startBias
  // moves it later.
  awakeTime = now() + startBias;
  // A zero speed has no period to start at random within.
  if (randomStartCounter && speed != 0) awakeTime -= Random::global().value() * 2 * pi / speed;
  Rigidbody2D* root = moveRoot.get();
  if (root) {
    initialRotation = root->rotation();
    // A kinematic body ignores forces and gravity, so only the moves made in fixedUpdate() carry
    // it.
    root->setBodyType(RigidbodyType2D::Kinematic);
  }
  setEnableSprings(releaseSpringsFrom.get(), true, false);
  liveTime = 0;
}

void MovingEnemy::setNewTarget(bool firstTime) {
  Rigidbody2D* root = moveRoot.get();
  Transform* from = moveFrom.get();
  Transform* to = moveTo.get();
  if (!root || !from || !to) return;
  moveToTargetStart = at(root->position());
  Vector3 a = from->position(), b = to->position();
  // Each axis draws its own fraction, so the target can be anywhere in the rectangle between the
  // two points, not just on the line. From (0,0) to (4,2) with draws of 0.25 and 0.5 it is (1,1).
  moveTarget = {a.x + (b.x - a.x) * Random::global().value(), a.y + (b.y - a.y) * Random::global().value()};
  if (firstTime) {
    root->setPosition(moveTarget);
    moveToTargetStart = at(moveTarget);
    // Back-dating by a random part of the interval keeps enemies that start together from changing
    // targets together. With an interval of 2 and a draw of 0.5 at time 10, the next change is due
    // after 11.
    lastTargetChangeTime = now() - Random::global().value() * targetChangeTime;
  } else {
    lastTargetChangeTime = now();
  }
}

void MovingEnemy::fixedUpdate() {
  Rigidbody2D* root = moveRoot.get();
  if (!alive || !root) return;
  // The factor pi makes a speed of 1 mean one full swing in 2 seconds.
  const float t = (now() - awakeTime) * pi;
  liveTime += Time::fixedDeltaTime();
  Vector2 p = root->position();
  if (circleMove && moveFrom && moveTo) {
    // Maps the sine from -1..1 to 0..1. At speed 1 the path is at the midpoint at 0 seconds, at
    // moveTo after 0.5 and at moveFrom after 1.5.
    float f = std::sin(t * speed) * 0.5f + 0.5f;
    p = xy(moveFrom->position() + (moveTo->position() - moveFrom->position()) * f);
  }
  if (targetMove) {
    // A negative lastTargetChangeTime marks that no target has been chosen yet, which makes the
    // first choice place the body directly on its target.
    if (lastTargetChangeTime < 0 || now() - lastTargetChangeTime > targetChangeTime) setNewTarget(lastTargetChangeTime < 0);
    // Here speed is the share of the remaining distance covered per fixed step: at 0.1, 90% is
    // left after one step and 81% after two. The result replaces the position from circleMove when
    // both are on.
    moveToTargetStart = moveToTargetStart + (at(moveTarget) - moveToTargetStart) * speed;
    p = xy(moveToTargetStart);
  }
  // The half makes hoverAmount the full height of the bob: an amount of 1 moves between -0.5 and
  // 0.5.
  p.y += std::sin(t * hoverSpeed) * 0.5f * hoverAmount;
  float angle = std::sin(t * rotateSpeed) * 0.5f * rotateAmount + rotateStart + initialRotation;
  // Eases the body from where it stands into its path. With 1.5 seconds of smoothing, a step at
  // 0.75 covers half of the gap to the path, and from 1.5 on the path is followed exactly.
  if (liveTime < startSmoothing && startSmoothing > 0) {
    float k = liveTime / startSmoothing;
    Vector2 cur = root->position();
    p = cur + (p - cur) * k;
    angle = root->rotation() + (angle - root->rotation()) * k;
  }
  root->movePosition(p);
  root->moveRotation(angle);
}

// --- multi-hit ---

void MovingEnemyMultiHit::reset() {
  MovingEnemy::reset();
  hits = 0;
  // Restores every stage that hit() may have released, recursively as it was released there.
  for (const Ref<GameObject>& g : hitReleaseSpringsFrom) setEnableSpringsAndLimits(g.get(), true, true);
}

void MovingEnemyMultiHit::hit() {
  // Contacts reported within 0.25 seconds of a counted hit are taken as the same hit, which
  // matches the window that makeVunerable() opens.
  if (!alive || now() - lastHitTime < 0.25f) return;
  ++hits;
  lastHitTime = now();
  if (hits < hitAmount) {
    play(hitSound);
    makeVunerable();
    hitParticles(getPosition(), 15);
  } else {
    kill();
    if (isBoss) particles("BossKillHit", getPosition());
  }
  // hits counts from 1 and the list from 0, so the first hit releases entry 0. The killing hit
  // releases its entry too, and a list shorter than hitAmount leaves the later hits without one.
  if (hits >= 1 && hits <= int(hitReleaseSpringsFrom.size())) {
    setEnableSpringsAndLimits(hitReleaseSpringsFrom[size_t(hits - 1)].get(), false, true);
    play(releaseSpringsSound);
  }
}

// --- attacking ---

void AttackingEnemy::awake() { init(); }

void AttackingEnemy::reset() {
  Enemy::reset();
  init();
}

void AttackingEnemy::init() {
  awakeTime = now() + startBias;
  // Counted from awakeTime, not from the game clock: a startBias of 1 and a drawn time of 2 put
  // the first automatic attack just after 3 seconds.
  nextAttackTime = attackTime.value();
  setEnableSprings(releaseSpringsFrom.get(), true, false);
}

Vector3 AttackingEnemy::getPosition() {
  if (Rigidbody2D* b = rigidbody2d.get()) return b->transform()->position();
  return transform()->position();
}

void AttackingEnemy::fixedUpdate() {
  if (!alive || !autoAttacking) return;
  float e = now() - awakeTime;
  if (e <= nextAttackTime) return;
  attack();
  // Counting on from the present moment means a long stall yields one attack, not a row of overdue
  // ones.
  nextAttackTime = e + attackTime.value();
}

void AttackingEnemy::attack() {
  Rigidbody2D* body = rigidbody2d.get();
  CharacterManager* characters = CharacterManager::i();
  CharacterBase* target = characters ? characters->getClosestCharacter(getPosition()) : nullptr;
  // Stored even when no character was found, so an earlier target is not kept.
  targetCharacter = Ref<CharacterBase>(target);
  if (!target || !body) return;
  Vector2 d = xy(target->getCenter()) - body->position();
  // A character exactly on the enemy gives no direction to push in.
  if (d.sqrMagnitude() == 0) return;
  // The direction is normalized, so the push is as strong on a far character as on a near one.
  body->addForce(d.normalized() * attackPower.value());
}

// --- fixed velocities and jumping ---

void MovementStaticSpeed::awake() {
  if (repeat && freq > 0) restart();
}

void MovementStaticSpeed::restart() {
  // Keeps repeated restarts, such as one at each JumpingEnemy reset, from stacking several
  // schedules.
  cancelInvoke("set");
  // A period of 0 would repeat without end within one frame.
  if (freq > 0) invokeRepeating("set", freq + bias, freq);
}

void MovementStaticSpeed::set() {
  // Clearing repeat silences the calls but leaves the schedule running, so setting it again takes
  // effect at the next one.
  if (!repeat) return;
  for (const Ref<Rigidbody2D>& r : rigidbodies)
    if (Rigidbody2D* b = r.get()) b->setVelocity(speed);
}

void JumpingEnemy::awake() { init(); }

void JumpingEnemy::init() { setEnableSprings(releaseSpringsFrom.get(), true, false); }

void JumpingEnemy::reset() {
  Enemy::reset();
  if (MovementStaticSpeed* j = jumpPower.get()) {
    // set() does nothing while repeat is false, so it is turned on before the new schedule starts.
    j->repeat = true;
    j->restart();
  }
  init();
}
