/*
 * Drives a physical ragdoll from an animated twin. init copies the object, strips the copy down to
 * a kinematic, animated skeleton and links each muscle of the original to a target on the matching
 * object of the copy; init has to run before the group operations have anything to work on. After
 * that the muscles and pins can be relaxed, weakened, dropped or attached as groups, and the
 * bodies pushed, slowed or averaged together. returnRootPositionToGroundedCenterpoint moves the
 * copy to the ground found under the ragdoll, so the muscles have a standing pose to pull toward.
 * Each physics step checks the balance over the supporting points, and events report lost balance,
 * overstretched joints and hard collisions to listeners.
 */
#include "physics/ragdoll/MuscleRoot2D.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/reflect/Registry.h"
#include "framework/core/SceneObjectExtension.h"
#include "engine/scene/Instantiate.h"
#include "framework/core/Rigidbody2DExtensions.h"
#include "framework/core/TransformExtension.h"
#include "physics/ragdoll/RagdollSupport.h"
#include "ui/AnimationEventForwarder.h"

using namespace engine;

TW_REGISTER(MuscleRoot2D) {
  r.field("animator", &MuscleRoot2D::animator);
  r.field("reverseAnimator", &MuscleRoot2D::reverseAnimator);
  r.field("centerpointCalculationFrom", &MuscleRoot2D::centerpointCalculationFrom);
  r.field("groundLayers", &MuscleRoot2D::groundLayers);
  r.field("preventAttachingTags", &MuscleRoot2D::preventAttachingTags);
  r.field("groundReturnBias", &MuscleRoot2D::groundReturnBias);
  r.field("hardCollisionLimit", &MuscleRoot2D::hardCollisionLimit);
  r.field("hardCollisionLayermask", &MuscleRoot2D::hardCollisionLayermask);
  r.field("hardCollisionEvent", &MuscleRoot2D::hardCollisionEvent);
  r.field("detectBalance", &MuscleRoot2D::detectBalance);
  r.field("balanceCenterpoint", &MuscleRoot2D::balanceCenterpoint);
  r.field("balanceSupportingPoints", &MuscleRoot2D::balanceSupportingPoints);
  r.field("minimumBalanceSupport", &MuscleRoot2D::minimumBalanceSupport);
  r.field("balanceLostBias", &MuscleRoot2D::balanceLostBias);
  r.field("balanceLostEvent", &MuscleRoot2D::balanceLostEvent);
  r.field("autoRotateTargetForBalance", &MuscleRoot2D::autoRotateTargetForBalance);
  r.field("autoRotateTargetBasedOnSpeed", &MuscleRoot2D::autoRotateTargetBasedOnSpeed);
  r.field("autoRotateTargetSpeed", &MuscleRoot2D::autoRotateTargetSpeed);
  r.field("canBrake", &MuscleRoot2D::canBrake);
  r.field("pinsCanBrake", &MuscleRoot2D::pinsCanBrake);
  r.field("musclesCanBrake", &MuscleRoot2D::musclesCanBrake);
  r.field("brakeDistance", &MuscleRoot2D::brakeDistance);
  r.field("brakeEvent", &MuscleRoot2D::brakeEvent);
  r.field("forceMode", &MuscleRoot2D::forceMode);
  r.field("forceFreemoveSize", &MuscleRoot2D::forceFreemoveSize);
  r.field("removeLimits", &MuscleRoot2D::removeLimits);
  r.field("relaxOnStart", &MuscleRoot2D::relaxOnStart);
  r.field("initOnAwake", &MuscleRoot2D::initOnAwake);
  r.field("massMultiplier", &MuscleRoot2D::massMultiplier);
  r.field("muscleDampingMultiplier", &MuscleRoot2D::muscleDampingMultiplier);
  r.field("muscleFrequencyMultiplier", &MuscleRoot2D::muscleFrequencyMultiplier);
  r.field("muscleSpringDistanceMultiplier", &MuscleRoot2D::muscleSpringDistanceMultiplier);
  r.field("pinDampingMultiplier", &MuscleRoot2D::pinDampingMultiplier);
  r.field("pinFrequencyMultiplier", &MuscleRoot2D::pinFrequencyMultiplier);
  r.field("pinSpringDistanceMultiplier", &MuscleRoot2D::pinSpringDistanceMultiplier);
  r.field("returnRootYSmoothing", &MuscleRoot2D::returnRootYSmoothing);
  r.field("returnRootPosUpSmooth", &MuscleRoot2D::returnRootPosUpSmooth);
  r.field("returnRootPosDownSmooth", &MuscleRoot2D::returnRootPosDownSmooth);
  r.field("jitterOverride", &MuscleRoot2D::jitterOverride);
  r.field("jitterFrequencyOverride", &MuscleRoot2D::jitterFrequencyOverride);
  r.field("overrideFade", &MuscleRoot2D::overrideFade);
  r.field("fadeOverride", &MuscleRoot2D::fadeOverride);
  r.field("flipFilter", &MuscleRoot2D::flipFilter);
  r.field("averageCalculationRigidBodies", &MuscleRoot2D::averageCalculationRigidBodies);
  r.method("init", &MuscleRoot2D::init);
  r.method("relaxAllMuscles", &MuscleRoot2D::relaxAllMuscles);
  r.method("tenseAllMuscles", &MuscleRoot2D::tenseAllMuscles);
  r.method("weakenAllMuscles", &MuscleRoot2D::weakenAllMuscles);
  r.method("releaseWeakenForAllMuscles", &MuscleRoot2D::releaseWeakenForAllMuscles);
  r.method("dropAllPins", &MuscleRoot2D::dropAllPins);
  r.method("attachAllPins", &MuscleRoot2D::attachAllPins);
  r.method("weakenAllPins", &MuscleRoot2D::weakenAllPins);
  r.method("releaseWeakenForAllPins", &MuscleRoot2D::releaseWeakenForAllPins);
  r.method("resetTargetTreeRotation", &MuscleRoot2D::resetTargetTreeRotation);
  r.method("multiplyAngularVelocity", &MuscleRoot2D::multiplyAngularVelocity);
  r.method("setDamping", &MuscleRoot2D::setDamping);
  r.method("limitAngularVelocity", &MuscleRoot2D::limitAngularVelocity);
  r.method("applyCombinedTorgue", &MuscleRoot2D::applyCombinedTorgue);
  r.method("disableBreakingAndBalancing", &MuscleRoot2D::disableBreakingAndBalancing);
  r.method("disableBreakingAndBalancingFor", &MuscleRoot2D::disableBreakingAndBalancingFor);
  // The delayed call in disableBreakingAndBalancingFor and the cancelInvoke calls use this same
  // string, so a rename has to change all of them together.
  r.method("enableBreakingAndBalancing", &MuscleRoot2D::enableBreakingAndBalancing);
}

namespace {

// Switched off at once (so nothing of it acts before the deferred destruction), then destroyed.
void strip(Component* c) {
  // A component that is not a Behaviour has no enabled switch and is just destroyed.
  if (auto* b = dynamic_cast<Behaviour*>(c)) b->setEnabled(false);
  Object::destroy(c);
}


Vector2 pos2(const Transform* t) { return Vector2(t->position()); }

}  // namespace

void MuscleRoot2D::awake() {
  if (initOnAwake) init();
}

void MuscleRoot2D::start() {
  // Works on the list that init fills, so init must have run before this for the muscles to go
  // limp.
  if (relaxOnStart) relaxAllMuscles();
}

void MuscleRoot2D::fixedUpdate() { checkBalance(); }

void MuscleRoot2D::init() {
  // A second run would make another copy and multiply masses, frequencies and damping again, so it
  // is refused with a warning.
  if (_inited) {
    Log::warning(cat("MuscleRoot2D: ", gameObject()->name(), " is already initialised"));
    return;
  }
  _inited = true;
  rigidbody2D = getComponent<Rigidbody2D>();
  // The root body is scaled here and skipped in buildMuscleTargetLinks, so its mass is multiplied
  // once.
  if (rigidbody2D) rigidbody2D->setMass(rigidbody2D->mass() * massMultiplier);
  rigidbodies.clear();
  for (Rigidbody2D* rb : gameObject()->getComponentsInChildren<Rigidbody2D>()) rigidbodies.emplace_back(rb);

  bool keepInit = initOnAwake;
  // The copy takes over this field, so it must be false while copying: otherwise the copy's own
  // awake would call init and make a copy of the copy, without end. The original's value is put
  // back right after.
  initOnAwake = false;
  GameObject* copy = instantiate(gameObject(), transform()->position(), transform()->rotation());
  initOnAwake = keepInit;
  if (!copy) return;
  // Under the same parent and with the same local values, the copy lies exactly over the physical
  // tree.
  copy->setParent(gameObject()->parent(), false);
  TransformExtension::copyLocalValuesFrom(copy->transform(), transform());
  // MuscleTarget2D finds bodies of the copy by object name, so the copy's root must carry the name
  // of the original.
  copy->setName(gameObject()->name());
  targetTree = copy;

  // The copy keeps its transforms, bodies, animators and event forwarders. Everything else goes,
  // including colliders, joints, muscles and its own MuscleRoot2D, so it can only show a pose and
  // does not act as a second ragdoll.
  SceneObjectExtension::forEachObject(copy, true, [](GameObject* o) {
    std::vector<Component*> joints, rest;
    for (auto& c : o->components()) {
      // The transform holds the object in the tree and must not be stripped.
      if (!c || c.get() == o->transform()) continue;
      if (dynamic_cast<Joint2D*>(c.get())) joints.push_back(c.get());
      else if (!dynamic_cast<Rigidbody2D*>(c.get()) && !dynamic_cast<Animator*>(c.get()) &&
               !dynamic_cast<AnimationEventForwarder*>(c.get()))
        rest.push_back(c.get());
    }
    for (Component* c : joints) strip(c);
    for (Component* c : rest) strip(c);
  });
  // The reverse for the physical tree: without animators, nothing but physics poses it, and
  // animation events are forwarded from the copy alone, not twice.
  SceneObjectExtension::forEachObject(gameObject(), true, [](GameObject* o) {
    for (Animator* a : o->getComponents<Animator>()) strip(a);
    for (AnimationEventForwarder* f : o->getComponents<AnimationEventForwarder>()) strip(f);
  });

  targetTreeRootRigidbody = copy->getComponent<Rigidbody2D>();
  // The animator on the original has just been stripped, so the field moves over to the copy's. If
  // the copy's root has none, the assigned value stays.
  if (Animator* a = copy->getComponent<Animator>()) {
    animator = a;
  }
  // Must follow the stripping, which would otherwise remove the MuscleTarget2D components added
  // here.
  buildMuscleTargetLinks(copy, gameObject());
  targets.clear();
  // The targets exist only once the links are built, so they are collected afterwards.
  for (MuscleTarget2D* t : copy->getComponentsInChildren<MuscleTarget2D>()) targets.emplace_back(t);
  copy->setSiblingIndex(0);
  // Summed after the links are built, because the child bodies get their massMultiplier there.
  totalMass = 0;
  for (auto& rb : rigidbodies)
    if (rb) totalMass += rb->mass();
  if (animator) animator->rebind();
  Log::info(cat("MuscleRoot2D: ", gameObject()->name(), " follows its target tree with ", muscles.size(), " muscles and ",
                pins.size(), " pins on ", rigidbodies.size(), " bodies"));
}

// Walks both trees in step, pairing children by index and not by name. The copy has to keep the
// child order of the original until this is done, or muscles would be linked to the wrong objects.
void MuscleRoot2D::buildMuscleTargetLinks(GameObject* from, GameObject* to) {
  if (!from || !to) return;
  if (auto* rb = from->getComponent<Rigidbody2D>()) {
    // Kinematic bodies ignore forces and gravity, so the copy's bodies follow the animation and
    // are not dragged back by the ragdoll.
    rb->setBodyType(RigidbodyType2D::Kinematic);
    rb->setInterpolation(RigidbodyInterpolation2D::None);
    rb->setMass(0);
  }
  // init has already scaled the root. With a multiplier of 1.5, a root of mass 2 becomes 3;
  // scaling it here too would give 4.5.
  if (to != gameObject())
    if (auto* rb = to->getComponent<Rigidbody2D>()) rb->setMass(rb->mass() * massMultiplier);
  // Each muscle gets a target of its own, so an object with two muscles has two MuscleTarget2D
  // components on its twin.
  for (Muscle2D* m : to->getComponents<Muscle2D>()) {
    auto* t = from->addComponent<MuscleTarget2D>();
    m->target = t;
    t->init();
    auto* pin = dynamic_cast<PinMuscle2D*>(m);
    if (pin) pins.emplace_back(pin);
    else muscles.emplace_back(m);
    // Limits are lifted only on objects that carry a muscle; other hinges keep theirs.
    if (removeLimits)
      if (auto* h = to->getComponent<HingeJoint2D>()) h->setUseLimits(false);
    // NONE means no override here: every muscle keeps its own mode. In the same way a
    // forceFreemoveSize of exactly -1 keeps each muscle's own size.
    if (forceMode != Muscle2D::Mode::NONE) m->mode = forceMode;
    if (forceFreemoveSize != -1.0f) m->freeMoveSize = forceFreemoveSize;
    // The root's multipliers are applied on top of each muscle's own values. Pins and other
    // muscles have separate sets, so one group can be stiffened without the other.
    m->frequency *= pin ? pinFrequencyMultiplier : muscleFrequencyMultiplier;
    m->dampingRatio *= pin ? pinDampingMultiplier : muscleDampingMultiplier;
    m->springDistance *= pin ? pinSpringDistanceMultiplier : muscleSpringDistanceMultiplier;
    m->muscleRoot = this;
    if (overrideFade) m->fade = fadeOverride;
    // The frequency override counts only together with a jitter override; set alone, it changes
    // nothing.
    if (!jitterOverride.isZero()) {
      m->jitter = jitterOverride;
      if (!jitterFrequencyOverride.isZero()) m->jitterFrequency = jitterFrequencyOverride;
    }
    if (flipFilter) m->setAnchorFilter(flipFilter.get());
  }
  // If the trees differ in size, the surplus children are left without links.
  size_t n = std::min(from->childCount(), to->childCount());
  for (size_t i = 0; i < n; ++i) buildMuscleTargetLinks(from->child(i), to->child(i));
}

// One of the two animators runs at a time: reverseAnimator in the reverse mode, animator in every
// other mode. Asking for the current mode returns early and leaves their enabled states untouched.
void MuscleRoot2D::setUpdateMode(UpdateMode to) {
  if (to == updateMode) return;
  bool reverse = to == UpdateMode::UPDATE_MODE_REVERSE;
  if (animator) animator->setEnabled(!reverse);
  if (reverseAnimator) reverseAnimator->setEnabled(reverse);
  updateMode = to;
}

// Pins are kept in a list of their own and stay as they are; dropAllPins lets go of those.
void MuscleRoot2D::relaxAllMuscles() {
  for (auto& m : muscles)
    if (m) m->relax();
  relaxed = true;
}

void MuscleRoot2D::tenseAllMuscles() {
  for (auto& m : muscles)
    if (m) m->tense();
  relaxed = false;
}

// percent is the strength that remains, not the amount taken away: 1 is full strength, which is
// how releaseWeakenForAllMuscles restores it.
void MuscleRoot2D::weakenAllMuscles(float percent) {
  for (auto& m : muscles)
    if (m) m->weaken(percent);
}

void MuscleRoot2D::releaseWeakenForAllMuscles() { weakenAllMuscles(1.0f); }

void MuscleRoot2D::dropAllPins() {
  for (auto& p : pins)
    if (p) p->drop();
  // Also suspends checkBalance, since a ragdoll without its pins is not expected to stand.
  // attachAllPins turns it on again.
  attached = false;
}

void MuscleRoot2D::attachAllPins() {
  for (auto& p : pins)
    if (p) p->attach();
  attached = true;
}

void MuscleRoot2D::weakenAllPins(float percent) {
  for (auto& p : pins)
    if (p) p->weaken(percent);
}

void MuscleRoot2D::releaseWeakenForAllPins() { weakenAllPins(1.0f); }

void MuscleRoot2D::resetTargetTreeRotation() { resetTargetTreeRotationTo(Quaternion::identity()); }

void MuscleRoot2D::resetTargetTreeRotationTo(Quaternion rot) {
  if (targetTree) targetTree->transform()->setRotation(rot);
}

void MuscleRoot2D::forEachMuscle(const OperationForMuscle& op) {
  for (auto& m : muscles)
    if (m) op(m.get());
}

void MuscleRoot2D::forEachPin(const OperationForPin& op) {
  for (auto& p : pins)
    if (p) op(p.get());
}

// Looks by object name and returns the first match in link order, where parents come before their
// children. Pins are not searched, and the result is null when nothing matches.
Muscle2D* MuscleRoot2D::getMuscle(const std::string& name) const {
  for (auto& m : muscles)
    if (m && m->gameObject()->name() == name) return m.get();
  return nullptr;
}

PinMuscle2D* MuscleRoot2D::getPin(const std::string& name) const {
  for (auto& p : pins)
    if (p && p->gameObject()->name() == name) return p.get();
  return nullptr;
}

void MuscleRoot2D::multiplyVelocity(float by) {
  for (auto& rb : rigidbodies)
    if (rb) rb->setVelocity(rb->velocity() * by);
}

void MuscleRoot2D::multiplyVelocity(float mx, float my) {
  for (auto& rb : rigidbodies)
    if (rb) rb->setVelocity(Vector2(rb->velocity().x * mx, rb->velocity().y * my));
}

// Blends each body's velocity toward a common one: amount 0 changes nothing, 1 replaces it. With
// velocity (4, 0), target (0, 2) and amount 0.25 the result is (3, 0.5).
void MuscleRoot2D::syncVelocity(Vector2 to, float amount) {
  for (auto& rb : rigidbodies)
    if (rb) rb->setVelocity(rb->velocity() * (1 - amount) + to * amount);
}

void MuscleRoot2D::setVelocity(Vector2 to) {
  for (auto& rb : rigidbodies)
    if (rb) rb->setVelocity(to);
}

void MuscleRoot2D::multiplyAngularVelocity(float by) {
  for (auto& rb : rigidbodies)
    if (rb) rb->setAngularVelocity(rb->angularVelocity() * by);
}

void MuscleRoot2D::setDamping(float to) {
  for (auto& rb : rigidbodies)
    if (rb) rb->setDrag(to);
}

// Limits the spin in both directions, so max must not be negative: with max 200, a spin of -350
// becomes -200.
void MuscleRoot2D::limitAngularVelocity(float max) {
  for (auto& rb : rigidbodies)
    if (rb) rb->setAngularVelocity(Mathf::clamp(rb->angularVelocity(), -max, max));
}

const std::vector<Ref<Rigidbody2D>>& MuscleRoot2D::averageBodies() {
  // A list set up in advance wins. An empty one is filled from all bodies at first use and then
  // kept, so later changes to rigidbodies do not reach the averages.
  if (averageCalculationRigidBodies.empty()) averageCalculationRigidBodies = rigidbodies;
  return averageCalculationRigidBodies;
}

// Each mass or centre read brings the world up to date; once is enough for a pass of them.
Vector2 MuscleRoot2D::getAverageVelocity() {
  Physics2D::ReadPass pass;
  Vector2 sum;
  float mass = 0;
  for (auto& rb : averageBodies())
    if (rb && rb->mass() > 0) {
      // Weighted by mass, so light limbs count little: mass 1 at speed 4 and mass 3 at rest
      // average to 1.
      sum += rb->velocity() * rb->mass();
      mass += rb->mass();
    }
  return mass > 0 ? sum / mass : Vector2::zero();
}

// Averages the bodies' own spins by mass. The circling of limbs around the common centre is not
// part of the result.
float MuscleRoot2D::getAverageAngularVelocity() {
  Physics2D::ReadPass pass;
  float sum = 0, mass = 0;
  for (auto& rb : averageBodies())
    if (rb && rb->mass() > 0) {
      sum += rb->angularVelocity() * rb->mass();
      mass += rb->mass();
    }
  return mass > 0 ? sum / mass : 0.0f;
}

Vector2 MuscleRoot2D::getAverageWorldCenterOfMass() {
  Physics2D::ReadPass pass;
  Vector2 sum;
  float mass = 0;
  for (auto& rb : averageBodies())
    if (rb) {
      sum += rb->worldCenterOfMass() * rb->mass();
      mass += rb->mass();
    }
  // Massless bodies have no centre of mass to weigh; a zero total would give NaN.
  return mass > 0 ? sum / mass : Vector2::zero();
}

void MuscleRoot2D::applyCombinedForce(Vector3 forceVector) {
  // Scaling by mass gives every body the same acceleration, so the ragdoll is pushed as a whole
  // without being pulled apart. The z part is dropped.
  for (auto& rb : rigidbodies)
    if (rb) rb->addForce(Vector2(forceVector.x, forceVector.y) * rb->mass());
}

void MuscleRoot2D::applyCombinedTorgue(float amount) {
  Physics2D::ReadPass pass;
  // Without mass there is no centre to turn about: no torque rather than NaN forces.
  float mass = 0;
  for (auto& rb : averageBodies())
    if (rb) mass += rb->mass();
  // Written as a negation so that a NaN total also returns here.
  if (!(mass > 0)) return;
  // Taken once before any torque is applied, so all bodies turn about the same point.
  Vector2 c = getAverageWorldCenterOfMass();
  for (auto& rb : rigidbodies)
    if (rb) Rigidbody2DExtensions::AddTorqueAtPosition(rb.get(), rb->mass() * amount, c);
}

// A plain mean of positions without masses; zero when no point is set.
Vector3 MuscleRoot2D::calculateCenterpoint() const {
  Vector3 sum;
  int n = 0;
  for (auto& t : centerpointCalculationFrom)
    if (t) {
      sum += t->position();
      ++n;
    }
  return n > 0 ? sum / float(n) : Vector3::zero();
}

// The middle of the supporting points in x, at the height of the lowest one: points (0, 1) and (2,
// 0.5) give (1, 0.5).
Vector2 MuscleRoot2D::calculateBalanceSupportCenter() const {
  float sx = 0, minY = 0;
  int n = 0;
  for (auto& p : balanceSupportingPoints)
    if (p) {
      Vector2 q = pos2(p->transform());
      sx += q.x;
      // The first point sets the minimum. Starting from 0 would give a wrong height whenever all
      // points lie above 0.
      minY = n == 0 ? q.y : std::min(minY, q.y);
      ++n;
    }
  return n > 0 ? Vector2(sx / float(n), minY) : Vector2::zero();
}

// The same point measured on the animated copy. Muscles without a target are skipped, so before
// init the result is zero.
Vector2 MuscleRoot2D::calculateTargetBalanceSupportCenter() const {
  float sx = 0, minY = 0;
  int n = 0;
  for (auto& p : balanceSupportingPoints)
    if (p && p->target) {
      Vector2 q = pos2(p->target->transform());
      sx += q.x;
      minY = n == 0 ? q.y : std::min(minY, q.y);
      ++n;
    }
  return n > 0 ? Vector2(sx / float(n), minY) : Vector2::zero();
}

float MuscleRoot2D::getMinYTargetPoint() const {
  float minY = 0;
  bool any = false;
  for (auto& t : targets)
    if (t) {
      float y = t->transform()->position().y;
      minY = any ? std::min(minY, y) : y;
      any = true;
    }
  return minY;
}

bool MuscleRoot2D::containsPreventAttachingTag(const Collider2D* col) const {
  if (!col) return false;
  for (auto& tag : preventAttachingTags)
    if (col->gameObject()->compareTag(tag)) return true;
  return false;
}

// Casts a ray down near the ragdoll's feet and sets the copy's root so that its pose stands on the
// ground found. Returns false, with nothing moved, when there is no copy, no ground in reach, or
// the ground carries a tag that prevents attaching.
bool MuscleRoot2D::returnRootPositionToGroundedCenterpoint(bool heightOnly, bool resetRotation, float minHeightBias,
                                                           float maxHeightBias, bool velocityCorrectionX, bool torsoCenter,
                                                           Transform* overridePosition) {
  if (!targetTree) return false;
  float dt = Time::fixedDeltaTime();
  Vector2 s = calculateBalanceSupportCenter();
  Vector3 probe(s.x, s.y, 0);
  Vector2 rootVel = rigidbody2D ? rigidbody2D->velocity() : Vector2::zero();
  // The choices for the ray's start override one another in this order, so the last one that
  // applies wins. This one looks one physics step ahead along the root's movement.
  if (velocityCorrectionX) probe.x = calculateCenterpoint().x + rootVel.x * dt;
  if (torsoCenter && rigidbody2D) probe.x = rigidbody2D->position().x;
  if (overridePosition) probe = overridePosition->position();
  // The ray starts maxHeightBias above the probe and ends minHeightBias from it: 0.5 and -0.5 give
  // a length of 1. A fall lengthens it by one step's travel, so at speed -10 and a step of 0.02 by
  // 0.2, and fast falls do not miss the ground.
  float length = (maxHeightBias - minHeightBias) + std::max(0.0f, -rootVel.y * dt);
  RaycastHit2D hit = Physics2D::raycast(Vector2(probe.x, probe.y + maxHeightBias), Vector2(0, -1), length, groundLayers);
  if (!hit || containsPreventAttachingTag(hit.collider)) return false;
  latestGroundReturnHit = hit.point;
  Vector2 g = hit.point + groundReturnBias;
  Vector2 t = calculateTargetBalanceSupportCenter();
  Transform* tt = targetTree->transform();
  float h = tt->position().y;
  // How high the copy's root sits above its own feet in the current pose. Added to the ground
  // height below, it keeps a crouching or stretched pose at the right level.
  h = torsoCenter ? h - getMinYTargetPoint() : std::fabs(h - t.y);
  Rigidbody2D* trb = targetTreeRootRigidbody.get();
  if (!resetRotation && trb && (autoRotateTargetForBalance || autoRotateTargetBasedOnSpeed)) {
    float a = 0;
    if (autoRotateTargetForBalance) {
      Vector2 d = trb->getVector(t - trb->position());
      // The direction from root to feet, seen from the root body. Straight down is -90 degrees and
      // gives 0, no correction; feet off to the side at (1, -1) give -45.
      a = -(std::atan2(d.y, d.x) * Mathf::Rad2Deg + 90.0f);
      // Leans into the movement by 5 degrees per unit of speed: 2 to the right gives -10, which is
      // clockwise.
      if (autoRotateTargetBasedOnSpeed) a += rootVel.x * -5.0f;
    } else {
      a = rootVel.x * -5.0f;
    }
    // Moves only a share of the way at each call: from 0 toward -10 with a share of 0.1 gives -1.
    // The turning speed therefore depends on how often this is called.
    trb->moveRotation(a * autoRotateTargetSpeed + trb->rotation() * (1 - autoRotateTargetSpeed));
  }
  float newY = g.y + h;
  Vector3 cur = tt->position();
  float x = g.x, z = 0;
  // Otherwise the root also jumps to the x of the ground point and z becomes 0, without smoothing.
  if (heightOnly) {
    x = cur.x;
    z = cur.z;
    if (returnRootYSmoothing) {
      float k = newY > cur.y ? returnRootPosUpSmooth : returnRootPosDownSmooth;
      // k is the share of the old height that is kept: from 1 toward 2 with 0.75 gives 1.25. A k
      // of 0 jumps at once, and 1 never moves.
      newY = Mathf::lerp(newY, cur.y, k);
    }
  }
  if (resetRotation && trb) trb->moveRotation(0);
  tt->setPosition(Vector3(x, newY, z));
  return true;
}

void MuscleRoot2D::disableBreakingAndBalancing() {
  canBrake = false;
  detectBalance = false;
  // Drops a pending delayed enable, so both checks stay off until they are turned on explicitly.
  cancelInvoke("enableBreakingAndBalancing");
}

void MuscleRoot2D::disableBreakingAndBalancingFor(float time) {
  canBrake = false;
  detectBalance = false;
  invoke("enableBreakingAndBalancing", time);
}

void MuscleRoot2D::enableBreakingAndBalancing() {
  // After a direct call, a delayed one still waiting could undo a later disable, so it is
  // cancelled.
  cancelInvoke("enableBreakingAndBalancing");
  canBrake = true;
  detectBalance = true;
}

void MuscleRoot2D::detectBreaking(SpringJoint2D* joint, float distance) {
  // Only reports the stretch; the joint itself is left alone and the listeners decide what happens
  // to it.
  if (canBrake && distance > brakeDistance) brakeEvent.invoke(joint, distance);
}

// Passes on a collision only if the other object's layer is in the mask, the impact is faster than
// the limit, and the ragdoll's own collider is not tagged as free to collide.
void MuscleRoot2D::filterCollision(Collider2D* collider, const Collision2D& collision, int) {
  Collider2D* other = collision.collider.get();
  if (!other || !Layers::inMask(other->gameObject()->layer(), hardCollisionLayermask)) return;
  float speed = collision.relativeVelocity.magnitude();
  if (speed <= hardCollisionLimit) return;
  if (collider && collider->gameObject()->compareTag("OkToCollide")) return;
  // Listeners get a pointer to the caller's collision and must not keep it after the call.
  hardCollisionEvent.invoke(&collision, speed);
}

Vector3 MuscleRoot2D::getUpDirection() const {
  return rigidbody2D ? rigidbody2D->transform()->up() : transform()->up();
}

// Balance is judged in x alone: the centre point must lie between the outermost supporting points,
// give or take balanceLostBias. Skipped while the pins are dropped.
void MuscleRoot2D::checkBalance() {
  if (!detectBalance || !attached || balanceSupportingPoints.empty() || !balanceCenterpoint) return;
  float c = balanceCenterpoint->position().x;
  float lo = 0, hi = 0;
  bool any = false;
  for (auto& p : balanceSupportingPoints) {
    if (!p) continue;
    float x = p->transform()->position().x;
    lo = any ? std::min(lo, x) : x;
    hi = any ? std::max(hi, x) : x;
    any = true;
  }
  if (!any) return;
  // Feet close together would leave almost no room, so the span is widened evenly to the minimum:
  // 1.0 to 1.2 with a minimum of 0.6 becomes 0.8 to 1.4.
  if (hi - lo < minimumBalanceSupport) {
    float widen = (minimumBalanceSupport - (hi - lo)) / 2;
    lo -= widen;
    hi += widen;
  }
  // The event carries the distance past the edge, negative to the left and positive to the right:
  // centre 0.5, edge 0.8 and bias 0.2 give -0.3. It is raised again at every step while the
  // balance is lost, so listeners must cope with repeats.
  if (lo > c + balanceLostBias) balanceLostEvent.invoke(c - lo);
  else if (hi < c - balanceLostBias) balanceLostEvent.invoke(c - hi);
}
