/*
 * Mirrors a muscle ragdoll left to right and steers its bodies during simulation with torque,
 * damping and joints. flip stores the mode, turns the render objects and sends the physics objects
 * through flipRoot; the point helpers mirror single points to match. In each physics step off its
 * feet, the keeper passes the feet's height to the corrector, which damps spin and adds torque to
 * the root body. The booster compares average spin with a threshold and pushes while it is too
 * low. The fixer holds its body by a hinge, or turns it with an animation target, until unfix.
 */
#include "physics/ragdoll/RagdollSupport.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"
#include "framework/core/SceneObjectExtension.h"
#include "physics/ragdoll/MuscleRoot2D.h"

using namespace engine;

TW_REGISTER(MuscleRootFlip2D) {
  r.field("muscleRoot", &MuscleRootFlip2D::muscleRoot);
  r.field("additionalFlipRoots", &MuscleRootFlip2D::additionalFlipRoots);
  r.field("additionalRenderRoots", &MuscleRootFlip2D::additionalRenderRoots);
  r.field("renderRoot", &MuscleRootFlip2D::renderRoot);
  r.field("mode", &MuscleRootFlip2D::mode);
  r.field("applyOnStart", &MuscleRootFlip2D::applyOnStart);
  r.method("flip", &MuscleRootFlip2D::flipInt);
}

void MuscleRootFlip2D::awake() {
  if (!muscleRoot) muscleRoot = getComponent<MuscleRoot2D>();
}

// Runs after awake has filled in muscleRoot, so a flip at start also reaches a root found on the
// same object.
void MuscleRootFlip2D::start() {
  if (applyOnStart) flip(mode);
}

// Limits of -10 to 40 degrees become -40 to 10: the width of 50 stays, only the side changes.
JointAngleLimits2D MuscleRootFlip2D::mirrored(JointAngleLimits2D l) {
  JointAngleLimits2D m = l;
  m.min = -l.max;
  m.max = -l.min;
  return m;
}

// Mirrors the present pose, not a stored original, so a second call with FLIP_Y mirrors the limits
// and anchors back. UNCHANGED only stores the mode and does not undo an earlier flip.
void MuscleRootFlip2D::flip(Mode to) {
  mode = to;
  if (to != Mode::FLIP_Y) return;
  // The half turn is multiplied on the left, so it is about the world's Y axis, whatever rotation
  // the object already has.
  Quaternion q = Quaternion::euler(0, 180, 0);
  auto turn = [&](GameObject* o) {
    if (o) o->transform()->setRotation(q * o->transform()->rotation());
  };
  turn(renderRoot.get());
  for (auto& o : additionalRenderRoots) turn(o.get());
  // The muscle root keeps its bodies' rotations and gets its joint limits mirrored instead. The
  // additional roots have their rotations negated and keep their limits.
  if (muscleRoot) flipRoot(muscleRoot->gameObject(), true, false);
  for (auto& o : additionalFlipRoots)
    if (o) flipRoot(o.get(), true, true);
}

// Works in passes over the whole tree, inactive or not as forEachObject is told by its flag: first
// the joints to treat are noted, then the bodies are turned and moved, and last the anchors,
// limits and collider offsets are mirrored. The noting has to come first, because it settles
// connected anchors while the bodies still stand in their old places.
void MuscleRootFlip2D::flipRoot(GameObject* root, bool flipPositions, bool flipRotations) {
  if (!root) return;
  // Which connected anchors are fixed: set ones, and auto-placed ones of joints already made
  // (made now, before anything moves, when they wait for the first step).
  std::vector<HingeJoint2D*> keepsConnected;
  SceneObjectExtension::forEachObject(root, true, [&](GameObject* o) {
    for (HingeJoint2D* h : o->getComponents<HingeJoint2D>())
      if (!h->autoConfigureConnectedAnchor() || h->isActive()) keepsConnected.push_back(h);
  });
  if (flipRotations) {
    // The angles are taken before any is turned: parents turn before their children.
    std::vector<std::pair<Transform*, float>> before;
    // World angles are stored, so a child ends at the negative of its own old angle even though
    // turning its parent has carried it along in the meantime.
    SceneObjectExtension::forEachObject(root, true, [&](GameObject* o) { before.emplace_back(o->transform(), o->transform()->eulerAngles().z); });
    for (auto& [t, z] : before)
      if (t->gameObject()->getComponent<Collider2D>()) t->setRotation(Quaternion::euler(0, 0, -z));
  }
  if (flipPositions)
    SceneObjectExtension::forEachObject(root, true, [](GameObject* o) {
      for (size_t i = 0, n = o->getComponents<Collider2D>().size(); i < n; ++i) {
        Vector3 p = o->transform()->localPosition();
        o->transform()->setLocalPosition(Vector3(-p.x, p.y, p.z));
      }
    });
  SceneObjectExtension::forEachObject(root, true, [&](GameObject* o) {
    for (HingeJoint2D* h : o->getComponents<HingeJoint2D>()) {
      // Negated alone, lower would end above upper: they are exchanged as well.
      if (h->useLimits() && !flipRotations) h->setLimits(mirrored(h->limits()));
      // Anchors are in the body's own space, so mirroring them is a change of sign in x; y stays.
      Vector2 a = h->anchor();
      h->setAnchor(Vector2(-a.x, a.y));
      // An auto-placed connected anchor of a joint not yet made follows the anchor by itself.
      if (std::find(keepsConnected.begin(), keepsConnected.end(), h) != keepsConnected.end()) {
        Vector2 c = h->connectedAnchor();
        h->setConnectedAnchor(Vector2(-c.x, c.y));
      }
    }
  });
  SceneObjectExtension::forEachObject(root, true, [](GameObject* o) {
    for (Collider2D* c : o->getComponents<Collider2D>()) c->setOffset(Vector2(-c->offset().x, c->offset().y));
  });
}

// Mirrors across the root's own Y axis, so a tilted root gives a tilted mirror line. With an
// upright, unscaled root at x = 3, a point at x = 5 is 2 in local space, becomes -2 and comes back
// as x = 1. Without a muscle root this object's transform serves as the mirror.
Vector3 MuscleRootFlip2D::flipWorldPointX(Vector3 p) const {
  const Transform* t = muscleRoot ? muscleRoot->transform() : transform();
  Vector3 l = t->inverseTransformPoint(p);
  return t->transformPoint(Vector3(-l.x, l.y, l.z));
}

// Goes from the body's space to the world, mirrors there about the root and returns to the body's
// space, so the result depends on where the body is now. Depth is dropped to 0; without a body the
// point comes back unchanged.
Vector3 MuscleRootFlip2D::flipLocalPointX(Vector3 p, Rigidbody2D* localSpace) const {
  if (!localSpace) return p;
  Vector3 w = localSpace->transform()->transformPoint(p);
  Vector3 back = localSpace->transform()->inverseTransformPoint(flipWorldPointX(w));
  return Vector3(back.x, back.y, 0);
}

// Negates x about the body's own axis, without the root. The body is only tested for null, and its
// transform is not read.
Vector3 MuscleRootFlip2D::flipLocalPointXSimple(Vector3 p, Rigidbody2D* localSpace) const {
  return localSpace ? Vector3(-p.x, p.y, p.z) : p;
}

// Follows the stored mode, so callers can pass points through without asking whether the ragdoll
// is flipped.
Vector3 MuscleRootFlip2D::getFilteredWorldPoint(Vector3 p) const { return mode == Mode::FLIP_Y ? flipWorldPointX(p) : p; }

Vector3 MuscleRootFlip2D::getFilteredLocalPoint(Vector3 p) const {
  return mode == Mode::FLIP_Y ? Vector3(-p.x, p.y, p.z) : p;
}

// ---------------------------------------------------------------------------------------

TW_REGISTER(MuscleRoot2DDirectionCorrector) {
  r.field("target", &MuscleRoot2DDirectionCorrector::target);
  r.field("active", &MuscleRoot2DDirectionCorrector::active);
  r.field("applyOnlyUpright", &MuscleRoot2DDirectionCorrector::applyOnlyUpright);
  r.field("logarithmicForce", &MuscleRoot2DDirectionCorrector::logarithmicForce);
  r.field("correctionArea", &MuscleRoot2DDirectionCorrector::correctionArea);
  r.field("correctionHeightGradient", &MuscleRoot2DDirectionCorrector::correctionHeightGradient);
  r.field("dirCorrectionMultiply", &MuscleRoot2DDirectionCorrector::dirCorrectionMultiply);
  r.field("dirCorrectionDamp", &MuscleRoot2DDirectionCorrector::dirCorrectionDamp);
  r.field("dirCorrectionDampAll", &MuscleRoot2DDirectionCorrector::dirCorrectionDampAll);
  r.field("dirCorrectionCenterSmooth", &MuscleRoot2DDirectionCorrector::dirCorrectionCenterSmooth);
  r.field("debug", &MuscleRoot2DDirectionCorrector::debug);
}

// Both directions should have unit length, since the dot product is compared with fixed bounds as
// a cosine. The measure returned is 1 when currentDir points exactly opposite to correctTo, which
// is the pose the torque works toward. Damping is applied before the torque, so it does not weaken
// the push of the same step.
float MuscleRoot2DDirectionCorrector::applyCorrection(Vector3 currentDir, Vector2 correctTo, float currentHeight,
                                                      float torqueAddMultiply, float dampMultiply) {
  if (!active || !target) return -1;
  Rigidbody2D* rb = target->rigidbody2D.get();
  float hf = 1;
  float g = correctionHeightGradient;
  // Full force at height 0, fading to none at the gradient height: with 7.5 and a height of 1.5
  // the factor is 6 / 7.5 = 0.8. Heights above the gradient are cut to it, so the factor does not
  // turn negative. It scales the torque only, not the damping.
  if (g > 0) hf = (g - std::min(g, currentHeight)) / g;
  float dot = correctTo.x * currentDir.x + correctTo.y * currentDir.y;
  if (dot > 0 && applyOnlyUpright) return -1;
  // With the default area of 0.5 the dot must be -0.5 or less, so correction works only within 60
  // degrees of the wanted pose.
  if (dot > correctionArea - 1) return -1;
  // Squaring weakens the force for partial alignment: a dot of -0.6 gives 0.36 instead of 0.6.
  float e = logarithmicForce ? dot * dot : -dot;
  // Eases the force near the goal. With a smoothing of 0.05 it starts above 0.95 and falls in a
  // line to half at 1: 0.05 * -10 + 1 = 0.5.
  if (-dot > 1 - dirCorrectionCenterSmooth) e *= (-dot - (1 - dirCorrectionCenterSmooth)) * -10 + 1;
  // The cross product of the two directions tells the side of the lean. For correctTo (0, -1) it
  // equals currentDir.x, so a lean to the right gives a positive, counterclockwise torque that
  // raises it again.
  float side = correctTo.x * currentDir.y + correctTo.y * -currentDir.x;
  if (side < 0) e = -e;
  float spin = rb ? rb->angularVelocity() : 0.0f;
  // A body already spinning the way the torque pushes gets a quarter of it, which limits
  // overshoot.
  if ((e > 0 && spin > 0) || (e < 0 && spin < 0)) e *= 0.25f;
  float f = -dot * dampMultiply;
  // The factor stops at 0, so strong damping can halt the spin but not reverse it. With a measure
  // of 0.5 and both damping values at 1, half of the spin is left after the step.
  if (rb && f * dirCorrectionDamp > 0) rb->setAngularVelocity(rb->angularVelocity() * std::max(1 - f * dirCorrectionDamp, 0.0f));
  if (f * dirCorrectionDampAll > 0) target->multiplyAngularVelocity(std::max(1 - f * dirCorrectionDampAll, 0.0f));
  if (rb) rb->addTorque(hf * e * dirCorrectionMultiply * torqueAddMultiply);
  if (debug) Log::info(cat("DirCorrector: Dir ", -dot, " ForceDir ", e));
  return -dot;
}

// ---------------------------------------------------------------------------------------

TW_REGISTER(MuscleRoot2DUprightKeeper) {
  r.field("corrector", &MuscleRoot2DUprightKeeper::corrector);
  r.field("torqueMultiply", &MuscleRoot2DUprightKeeper::torqueMultiply);
  r.field("dampMultiply", &MuscleRoot2DUprightKeeper::dampMultiply);
}

void MuscleRoot2DUprightKeeper::awake() {
  if (!corrector) corrector = getComponent<MuscleRoot2DDirectionCorrector>();
}

void MuscleRoot2DUprightKeeper::fixedUpdate() {
  // Set before the early return, so that a step without correction reads -1 and not the value of
  // an older step.
  lastCorrection = -1;
  MuscleRoot2DDirectionCorrector* c = corrector.get();
  MuscleRoot2D* root = c ? c->target.get() : nullptr;
  // On its feet its pins hold it.
  if (!root || root->attached || !root->rigidbody2D) return;
  // Beyond the gradient height the torque factor is 0 anyway, so the ray need not reach further.
  // With no gradient the corrector ignores the height, and 1 is just a usable ray length.
  float g = c->correctionHeightGradient;
  lastCorrection = c->applyCorrection(root->getUpDirection(), Vector2(0, -1), heightOverGround(g > 0 ? g : 1),
                                      torqueMultiply, dampMultiply);
}

float MuscleRoot2DUprightKeeper::heightOverGround(float limit) const {
  MuscleRoot2D* root = corrector ? corrector->target.get() : nullptr;
  // Without supporting points there are no feet to measure from. The limit is returned, which the
  // corrector takes as too high for torque when a gradient is set.
  if (!root || root->balanceSupportingPoints.empty()) return limit;
  Vector2 feet = root->calculateBalanceSupportCenter();
  // The ray can start inside or pass through the ragdoll's own colliders, so hits below the root
  // are skipped and the first other one in the list counts.
  for (const RaycastHit2D& hit : Physics2D::raycastAll(feet, Vector2(0, -1), limit, root->groundLayers))
    if (!hit.collider->transform()->isChildOf(root->transform())) return hit.distance;
  return limit;
}

// ---------------------------------------------------------------------------------------

TW_REGISTER(AngularVelocityBooster2D) {
  r.field("getVelocityFrom", &AngularVelocityBooster2D::getVelocityFrom);
  r.field("applyTorgueTo", &AngularVelocityBooster2D::applyTorgueTo);
  r.field("active", &AngularVelocityBooster2D::active);
  r.field("detectMode", &AngularVelocityBooster2D::detectMode);
  r.field("minVelocity", &AngularVelocityBooster2D::minVelocity);
  r.field("minVelocityMultiply", &AngularVelocityBooster2D::minVelocityMultiply);
  r.field("torgueAdd", &AngularVelocityBooster2D::torgueAdd);
  r.field("inverseDirectionTorgueAddMultiply", &AngularVelocityBooster2D::inverseDirectionTorgueAddMultiply);
  r.field("manualDirection", &AngularVelocityBooster2D::manualDirection);
  r.field("disableWhenMinVelocityReached", &AngularVelocityBooster2D::disableWhenMinVelocityReached);
  r.field("verificationUpdateAmount", &AngularVelocityBooster2D::verificationUpdateAmount);
  r.field("debug", &AngularVelocityBooster2D::debug);
  // invoke and cancelInvoke below use this name as a string, so it has to stay the same in all
  // three places.
  r.method("enable", &AngularVelocityBooster2D::enable);
  r.method("enableAfter", &AngularVelocityBooster2D::enableAfter);
  r.method("disable", &AngularVelocityBooster2D::disable);
}

void AngularVelocityBooster2D::awake() {
  if (!getVelocityFrom) getVelocityFrom = getComponent<MuscleRoot2D>();
  if (!applyTorgueTo) applyTorgueTo = getComponent<MuscleRoot2D>();
}

void AngularVelocityBooster2D::enable() {
  active = true;
  scheduledEnable = false;
  // A new run has to prove its speed from zero; counts from an earlier run do not carry over.
  updatesVerified = 0;
  if (debug) Log::info(cat("AngularVelocity ", gameObject()->name(), " enabled with min: ", minVelocity));
}

void AngularVelocityBooster2D::enableAfter(float secs) {
  scheduledEnable = true;
  invoke("enable", secs);
  if (debug) Log::info(cat("AngularVelocity ", gameObject()->name(), " enable after: ", secs));
}

// Also drops a pending enableAfter, which would otherwise switch the booster on again later.
void AngularVelocityBooster2D::disable() {
  if (scheduledEnable) {
    cancelInvoke("enable");
    scheduledEnable = false;
  }
  active = false;
}

// Below the threshold a torque is added and the count of good steps starts over; at or above it
// the count grows. Only an unbroken run of verificationUpdateAmount steps can end the boost.
void AngularVelocityBooster2D::fixedUpdate() {
  if (!active || !getVelocityFrom || !applyTorgueTo) return;
  float v = getVelocityFrom->getAverageAngularVelocity();
  // MANUAL measures speed along the wanted direction, so spin the wrong way is negative and counts
  // as too slow. The other modes look at the amount of spin alone.
  float m = detectMode == VelocityDetectMode::MANUAL ? (manualDirection == 1 ? v : -v) : std::fabs(v);
  if (m < minVelocity * minVelocityMultiply) {
    float b = 1;
    if (detectMode == VelocityDetectMode::LINEAR) {
      Rigidbody2D* rb = getVelocityFrom->rigidbody2D.get();
      // Positive torque is counterclockwise, so moving right asks for -1, the way a wheel rolls to
      // the right. Standing still or moving left gives 1.
      b = rb && rb->velocity().x > 0 ? -1.0f : 1.0f;
    } else if (detectMode == VelocityDetectMode::ANGULAR) {
      b = v < 0 ? -1.0f : 1.0f;
    } else {
      b = float(manualDirection);
    }
    if (torgueAdd > 0) {
      // Spin against the wanted direction is met with extra torque. In MANUAL with direction 1, a
      // minimum of 100 and v = -50, the speed reads -50, and the torque is torgueAdd * 1 * 2 with
      // the default multiplier. In ANGULAR the push follows the spin, so the factor stays 1.
      float k = (v < 0 && 0 < b) || (b < 0 && 0 < v) ? inverseDirectionTorgueAddMultiply : 1.0f;
      applyTorgueTo->applyCombinedTorgue(torgueAdd * b * k);
      if (debug)
        Log::info(cat("AngularVelocity of ", gameObject()->name(), " boosted from ", v, " with ", torgueAdd, " limit ",
                      minVelocity));
    }
    updatesVerified = 0;
    return;
  }
  ++updatesVerified;
  if (disableWhenMinVelocityReached && updatesVerified >= verificationUpdateAmount) {
    active = false;
    if (debug) Log::info(cat("Boosting complete for ", gameObject()->name(), " with ", v, "/", minVelocity));
  }
}

// ---------------------------------------------------------------------------------------

TW_REGISTER(Rigidbody2DFixer) {
  r.field("fixToBody", &Rigidbody2DFixer::fixToBody);
  r.field("fixedAtStart", &Rigidbody2DFixer::fixedAtStart);
  r.field("fixAfterTime", &Rigidbody2DFixer::fixAfterTime);
  r.field("fixWithAnimation", &Rigidbody2DFixer::fixWithAnimation);
  r.method("fix", &Rigidbody2DFixer::fix);
  r.method("unfix", &Rigidbody2DFixer::unfix);
}

void Rigidbody2DFixer::start() {
  if (fixedAtStart) fixTo(fixToBody.get(), false);
  // The delayed fix goes to the world, and through fixTo it replaces a hold on a body made just
  // above.
  if (fixAfterTime > 0) invoke("fix", fixAfterTime);
  if (fixWithAnimation) {
    Muscle2D* m = getComponent<Muscle2D>();
    if (m && m->target) animationTarget = m->target;
    else Log::error("Fix with Animation needs muscle and target");
  }
}

void Rigidbody2DFixer::fixedUpdate() {
  if (!fixOn || !fixWithAnimation || !animationTarget || !rigidbody2D) return;
  if (Rigidbody2D* t = animationTarget->rigidbody2d.get()) rigidbody2D->moveRotation(t->rotation());
}

void Rigidbody2DFixer::fixTo(Rigidbody2D* body, bool fixRotation) {
  // Releases an earlier hold first, so that no second hinge is added beside it.
  unfix();
  fixToBody = body;
  if (!fixWithAnimation) {
    auto* h = gameObject()->addComponent<HingeJoint2D>();
    h->setConnectedBody(body);
    h->setAnchor(Vector2::zero());
    // The hinge sits at this body's origin. Its other end is the same point in the connected
    // body's space, or in world space when there is no body, so the joint starts without pulling.
    Vector2 w(transform()->transformPoint(Vector3::zero()));
    h->setConnectedAnchor(body ? Vector2(body->transform()->inverseTransformPoint(Vector3(w.x, w.y, 0))) : w);
    float r = fixRotation && body ? body->rotation() + 90.0f : 0.0f;
    JointAngleLimits2D l;
    l.min = r;
    // A window of one degree keeps the hinge from swinging: from 0 to 1 normally, or from 120 to
    // 121 for a body rotated by 30 when fixRotation is set.
    l.max = r + 1;
    h->setLimits(l);
    h->setUseLimits(true);
    h->setEnableCollision(true);
    joint = h;
  }
  fixOn = true;
}

void Rigidbody2DFixer::fix() { fixTo(nullptr, false); }

void Rigidbody2DFixer::unfix() {
  if (!fixOn) return;
  if (fixWithAnimation && rigidbody2D) rigidbody2D->setIsKinematic(false);
  if (joint) {
    // Disabled first, so the hinge stops holding at once, whenever the destruction takes effect.
    joint->setEnabled(false);
    Object::destroy(joint.get());
    joint.reset();
  }
  fixOn = false;
}
