/*
 * Applies lift and drag to bodies as they pass between water and air. Trigger callbacks note
 * whether the body is in the zone; on each physics step waterStep settles inWater, starts a splash
 * on entry and adds the lift. The derived classes then choose their drag set from inWater, so
 * waterStep has to run first. At start a recursive component can place copies of itself on the
 * bodies below. Splashes and bubbles go to WaterEffects when it exists, and a separate component
 * can switch the lift by orientation.
 */
#include "physics/water/DynamicDrag2D.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "physics/water/WaterEffects.h"

using namespace engine;

TW_REGISTER(DynamicDragBase2D) {
  r.field("waterTrigger", &DynamicDragBase2D::waterTrigger);
  r.field("useWaterSystemForAccuratePosition", &DynamicDragBase2D::useWaterSystemForAccuratePosition);
  r.field("waterLiftPower", &DynamicDragBase2D::waterLiftPower);
  r.field("waterLiftSmootherSize", &DynamicDragBase2D::waterLiftSmootherSize);
  r.field("useWaterEffects", &DynamicDragBase2D::useWaterEffects);
  r.field("noEffectForFirstWaterContact", &DynamicDragBase2D::noEffectForFirstWaterContact);
  r.field("recursive", &DynamicDragBase2D::recursive);
}

TW_REGISTER_AS(DynamicDrag2D::Drag, "DynamicDrag2D.Drag") {
  r.field("linearDrag", &DynamicDrag2D::Drag::linearDrag);
  r.field("angularDrag", &DynamicDrag2D::Drag::angularDrag);
}

TW_REGISTER(DynamicDrag2D) {
  r.field("waterDrag", &DynamicDrag2D::waterDrag);
  r.field("airDrag", &DynamicDrag2D::airDrag);
}

TW_REGISTER_AS(DynamicDirectionalDrag2D::DirectionalDrag, "DynamicDirectionalDrag2D.DirectionalDrag") {
  r.field("bestDrag", &DynamicDirectionalDrag2D::DirectionalDrag::bestDrag);
  r.field("backwardsDrag", &DynamicDirectionalDrag2D::DirectionalDrag::backwardsDrag);
  r.field("worstDrag", &DynamicDirectionalDrag2D::DirectionalDrag::worstDrag);
  r.field("angularDrag", &DynamicDirectionalDrag2D::DirectionalDrag::angularDrag);
  r.field("directionChangePower", &DynamicDirectionalDrag2D::DirectionalDrag::directionChangePower);
}

TW_REGISTER(DynamicDirectionalDrag2D) {
  r.field("optimalDir", &DynamicDirectionalDrag2D::optimalDir);
  r.field("waterDrag", &DynamicDirectionalDrag2D::waterDrag);
  r.field("airDrag", &DynamicDirectionalDrag2D::airDrag);
}

TW_REGISTER(DynamicDrag2DValueOverride) {
  r.field("overrideWaterLiftPower", &DynamicDrag2DValueOverride::overrideWaterLiftPower);
  r.field("waterLiftPower", &DynamicDrag2DValueOverride::waterLiftPower);
}

TW_REGISTER(AngularToggleWaterLift2D) {
  r.field("dotDirection", &AngularToggleWaterLift2D::dotDirection);
  r.field("dotLimit", &AngularToggleWaterLift2D::dotLimit);
  r.field("target", &AngularToggleWaterLift2D::target);
  r.field("waterLiftWhenOverLimit", &AngularToggleWaterLift2D::waterLiftWhenOverLimit);
  r.field("waterLiftWhenUnderLimit", &AngularToggleWaterLift2D::waterLiftWhenUnderLimit);
}

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * t; }
Vector2 lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
}  // namespace

// --- the base: zone, lift, entry ---

void DynamicDragBase2D::start() {
  rigidbody2D = Ref<Rigidbody2D>(gameObject()->getComponent<Rigidbody2D>());
  collider2D = Ref<Collider2D>(gameObject()->getComponent<Collider2D>());
  if (recursive) spreadToChildren();
}

void DynamicDragBase2D::spreadToChildren() {
  for (Rigidbody2D* body : gameObject()->getComponentsInChildren<Rigidbody2D>(true)) {
    if (body->gameObject() == gameObject() || !takesSpread(*body)) continue;
    // The base class makes nothing here, so only derived kinds spread. The recursive flag is not
    // among the copied values, so a copy keeps its default of false and does not spread again.
    if (DynamicDragBase2D* made = instantiateObject(body->gameObject())) copyObjectValues(*this, *made);
  }
}

bool DynamicDragBase2D::takesSpread(const Rigidbody2D& body) const {
  return !body.isKinematic() && !body.gameObject()->getComponent<DynamicDragBase2D>();
}

DynamicDragBase2D* DynamicDragBase2D::instantiateObject(GameObject*) { return nullptr; }

void DynamicDragBase2D::copyObjectValues(const DynamicDragBase2D& from, DynamicDragBase2D& to) const {
  to.waterLiftPower = from.waterLiftPower;
  // An override on the receiving object wins over the parent's lift.
  if (auto* o = to.gameObject()->getComponent<DynamicDrag2DValueOverride>(); o && o->overrideWaterLiftPower)
    to.waterLiftPower = o->waterLiftPower;
  to.waterTrigger = from.waterTrigger;
  to.useWaterSystemForAccuratePosition = from.useWaterSystemForAccuratePosition;
  to.useWaterEffects = from.useWaterEffects;
}

void DynamicDragBase2D::onTriggerEnter2D(Collider2D* other) {
  if (!waterTrigger || other != waterTrigger.get()) return;
  inWaterTrigger = true;
  // With a water system in use, the trigger only marks the zone, and waterStep decides inWater
  // from the distance to the surface.
  if (!(useWaterSystemForAccuratePosition && WaterSystem::hasInstance())) inWater = true;
}

void DynamicDragBase2D::onTriggerExit2D(Collider2D* other) {
  if (!waterTrigger || other != waterTrigger.get()) return;
  inWaterTrigger = false;
  if (!(useWaterSystemForAccuratePosition && WaterSystem::hasInstance())) inWater = false;
}

void DynamicDragBase2D::waterStep() {
  Rigidbody2D* body = rigidbody2D.get();
  if (!body) return;
  // Without a zone the body is always inside it.
  const bool inZone = !waterTrigger || inWaterTrigger;
  if (!waterTrigger) inWater = !(useWaterSystemForAccuratePosition && WaterSystem::hasInstance()) || inWater;
  // As the last step left it: the zone's trigger changes inWater between steps, and an entry
  // compared with the value after that change would never be seen.
  wasInWater = _inWaterAfterLastStep;
  waterLiftSmoothing = 1;
  if (inZone && useWaterSystemForAccuratePosition && WaterSystem::hasInstance()) {
    Vector2 c = body->worldCenterOfMass();
    float a = WaterSystem::i()->distanceToWaterSurface(Vector3(c.x, c.y, 0));
    float b = waterLiftSmootherSize;
    // The lift fades linearly across a band of b on either side of the surface. With b = 2, a
    // distance of -2 gives 1, 0 gives 0.5 and 2 gives 0; deeper down it stays 1. With b = 0 there
    // is no band, and the test on b avoids a division by zero.
    if (a >= -b) waterLiftSmoothing = a > b ? 0 : (b > 0 ? 1 - (a + b) / (2 * b) : 0);
    inWater = a < b;
  }
  // Catches each change from dry to wet. The count is raised after the splash test, so 0 there
  // means the first contact.
  if (!wasInWater && inWater) {
    if (useWaterEffects && !(noEffectForFirstWaterContact && waterContactAmount == 0)) createSplashEffects();
    ++waterContactAmount;
  }
  // The zone is tested too, since a measured inWater can outlast the body's stay in the zone.
  if (inZone && inWater) body->addForce(waterLiftPower * waterLiftSmoothing);
  _inWaterAfterLastStep = inWater;
}

void DynamicDragBase2D::fixedUpdate() { waterStep(); }

void DynamicDragBase2D::createSplashEffects() {
  if (Rigidbody2D* body = rigidbody2D.get(); body && WaterEffects::hasInstance())
    WaterEffects::i()->createSplash(body, body->drag());
}

// --- drag sets ---

void DynamicDrag2D::fixedUpdate() {
  waterStep();
  Rigidbody2D* body = rigidbody2D.get();
  if (!body) return;
  const Drag& set = inWater ? waterDrag : airDrag;
  // A body at exact rest keeps the linear drag it had; the angular drag is set either way.
  if (body->velocity().sqrMagnitude() > 0) body->setDrag(set.linearDrag);
  body->setAngularDrag(set.angularDrag);
}

DynamicDragBase2D* DynamicDrag2D::instantiateObject(GameObject* object) { return object->addComponent<DynamicDrag2D>(); }

void DynamicDrag2D::copyObjectValues(const DynamicDragBase2D& from, DynamicDragBase2D& to) const {
  DynamicDragBase2D::copyObjectValues(from, to);
  const auto* src = dynamic_cast<const DynamicDrag2D*>(&from);
  auto* dst = dynamic_cast<DynamicDrag2D*>(&to);
  if (!src || !dst) return;
  dst->waterDrag = src->waterDrag;
  dst->airDrag = src->airDrag;
}

// --- directional drag ---

void DynamicDirectionalDrag2D::start() {
  DynamicDragBase2D::start();
  // Kept for fixedUpdate, which puts it back whenever the body has no speed.
  if (Rigidbody2D* body = rigidbody2D.get()) originalDrag = body->drag();
  // A unit axis keeps the dot product in fixedUpdate within -1 to 1. A zero axis has no direction
  // and stays as it is.
  if (optimalDir.sqrMagnitude() > 0) optimalDir = optimalDir.normalized();
}

void DynamicDirectionalDrag2D::fixedUpdate() {
  // A splash started in here reads the currentEntryLevel of an earlier step, because this step's
  // value is set further down.
  waterStep();
  Rigidbody2D* body = rigidbody2D.get();
  if (!body) return;
  const DirectionalDrag& set = inWater ? waterDrag : airDrag;
  Vector2 v = body->velocity();
  float s = v.magnitude();
  currentSpeed = s;
  if (s > 0) {
    Vector3 o3 = body->transform()->rotation() * Vector3(optimalDir.x, optimalDir.y, 0);
    Vector2 o(o3.x, o3.y);
    // Cosine of the angle between travel and the axis: 1 is straight ahead, 0 sideways, -1
    // straight back.
    float k = Vector2::dot(v / s, o);
    currentEntryLevel = std::fabs(k);
    // Sideways travel gets worstDrag, and the drag moves towards bestDrag or backwardsDrag as the
    // body lines up. With worst 4 and best 1, k = 0.5 gives 4 + (1 - 4) * 0.5 = 2.5.
    body->setDrag(lerp(set.worstDrag, k > 0 ? set.bestDrag : set.backwardsDrag, std::fabs(k)));
    // Turns the velocity towards the nearer end of the axis, so a body going backwards is not
    // swung round. A power of 1 keeps the speed, while a partial blend loses some: (3, 4) with
    // axis (0, 1) and power 0.5 becomes (1.5, 4.5), a speed of about 4.74.
    if (set.directionChangePower > 0) body->setVelocity(lerp(v, (k < 0 ? -o : o) * s, set.directionChangePower));
  } else {
    body->setDrag(originalDrag);
  }
  body->setAngularDrag(set.angularDrag);
}

void DynamicDirectionalDrag2D::update() {
  if (useWaterEffects && inWater && WaterEffects::hasInstance())
    if (Rigidbody2D* body = rigidbody2D.get()) WaterEffects::i()->createBubbles(body, currentEntryLevel);
}

// Unlike the plain drag, kinematic bodies take it too: moved through water, they still splash.
bool DynamicDirectionalDrag2D::takesSpread(const Rigidbody2D& body) const {
  return !body.gameObject()->getComponent<DynamicDirectionalDrag2D>();
}

DynamicDragBase2D* DynamicDirectionalDrag2D::instantiateObject(GameObject* object) {
  return object->addComponent<DynamicDirectionalDrag2D>();
}

void DynamicDirectionalDrag2D::copyObjectValues(const DynamicDragBase2D& from, DynamicDragBase2D& to) const {
  DynamicDragBase2D::copyObjectValues(from, to);
  const auto* src = dynamic_cast<const DynamicDirectionalDrag2D*>(&from);
  auto* dst = dynamic_cast<DynamicDirectionalDrag2D*>(&to);
  if (!src || !dst) return;
  dst->waterDrag = src->waterDrag;
  dst->airDrag = src->airDrag;
  // The axis may still be unnormalized here, as spreading runs inside the base start; the copy's
  // own start normalizes it.
  dst->optimalDir = src->optimalDir;
}

void DynamicDirectionalDrag2D::createSplashEffects() {
  Rigidbody2D* body = rigidbody2D.get();
  if (!body || !WaterEffects::hasInstance()) return;
  WaterEffects::i()->createSplash(body, currentEntryLevel);
  WaterEffects::i()->createDriple(body, currentEntryLevel, optimalDir, collider2D.get());
}

// --- lift by orientation ---

void AngularToggleWaterLift2D::awake() {
  if (!target) target = Ref<DynamicDragBase2D>(gameObject()->getComponent<DynamicDragBase2D>());
}

void AngularToggleWaterLift2D::fixedUpdate() {
  DynamicDragBase2D* t = target.get();
  if (!t) return;
  Vector3 up = transform()->up();
  // With the default direction and limit the dot product is up.y, so the first lift holds until
  // the body tilts past about 84 degrees. The target's own waterLiftPower is overwritten on every
  // step.
  t->waterLiftPower = Vector2::dot(dotDirection, Vector2(up.x, up.y)) >= dotLimit ? waterLiftWhenOverLimit : waterLiftWhenUnderLimit;
}
