/*
 * Presents a Box2D body to game code in degrees and engine vectors, working in two modes. While
 * `_link` is set, calls reach the solver body; without it, they fall back on stored fields and the
 * transform, or do nothing where only a solver body could respond. Many setters store the value
 * and also pass it on. Mass changes are mostly just flagged through massDirty, and getters that
 * depend on the attached shapes flush the world before reading.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/detail/World2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

using detail::World2D;

namespace {

// Angle in radians of the turned x axis as seen in the xy plane. A quarter turn about z takes (1,
// 0, 0) to (0, 1, 0), giving pi/2. The result lies within -pi..pi, so a turn of 270 degrees reads
// as -90.
float transformAngle(const Transform* t) {
  Vector3 r = t->rotation() * Vector3::right();
  return std::atan2(r.y, r.x);
}

World2D* world() { return World2D::current(); }

b2BodyType bodyTypeOf(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

}  // namespace

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
  // Only a body that still has its link needs detaching here.
  if (_link)
    if (World2D* w = world()) w->detachBody(this);
}

void Rigidbody2D::onEnable() {
  if (World2D* w = world()) w->attachBody(this);
}

void Rigidbody2D::onDisable() {
  if (World2D* w = world()) w->detachBody(this);
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
  _bodyType = type;
  // world() is used unchecked here and in other linked paths: they rely on a link existing only
  // while a world is current.
  if (_link) world()->changeBodyType(_link, bodyTypeOf(type));
}

void Rigidbody2D::setIsKinematic(bool kinematic) {
  // Passing false gives Dynamic whatever the type was before, so it also turns a Static body
  // dynamic.
  setBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::setSimulated(bool on) {
  _simulated = on;
  if (_link) _link->body->SetEnabled(on);  // off ends its contacts: they exit
}

Vector2 Rigidbody2D::position() const {
  if (_link) return World2D::fromB2(_link->body->GetPosition());
  return Vector2(transform()->position());
}

void Rigidbody2D::setPosition(Vector2 p) {
  // A NaN or infinite coordinate would spread through the solver, so such a call is dropped whole.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  if (!_link) {
    // The 2D position leaves the object's depth as it was.
    Vector3 cur = transform()->position();
    transform()->setPosition(Vector3(p.x, p.y, cur.z));
    return;
  }
  // Places the solver body at once, keeping its angle. The transform is not written here;
  // bodyLeads records that this pose was set on the body.
  _link->body->SetTransform(World2D::toB2(p), _link->body->GetAngle());
  _link->body->SetAwake(true);
  _link->bodyLeads = true;
}

// Box2D does not wrap the angle it reports: after setRotation(450) a linked body reads about 450,
// while an unlinked one reads about 90 from its transform.
float Rigidbody2D::rotation() const {
  if (_link) return _link->body->GetAngle() * Mathf::Rad2Deg;
  return transformAngle(transform()) * Mathf::Rad2Deg;
}

void Rigidbody2D::setRotation(float degrees) {
  if (!std::isfinite(degrees)) return;
  if (!_link) {
    transform()->setRotation(Quaternion::euler(0, 0, degrees));
    return;
  }
  _link->body->SetTransform(_link->body->GetPosition(), degrees * Mathf::Deg2Rad);
  _link->body->SetAwake(true);
  _link->bodyLeads = true;
}

void Rigidbody2D::movePosition(Vector2 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  if (!_link) {
    setPosition(p);
    return;
  }
  // Only records a target, so position() does not change during this call, and a second call
  // replaces the first. Without a link the move happens immediately instead.
  _link->movePos = true;
  _link->moveTarget = World2D::toB2(p);
}

void Rigidbody2D::moveRotation(float degrees) {
  if (!std::isfinite(degrees)) return;
  if (!_link) {
    setRotation(degrees);
    return;
  }
  _link->moveRot = true;
  _link->moveAngle = degrees * Mathf::Deg2Rad;
}

Vector2 Rigidbody2D::velocity() const { return _link ? World2D::fromB2(_link->body->GetLinearVelocity()) : _velocity; }

void Rigidbody2D::setVelocity(Vector2 v) {
  // Kept as well as applied, so a velocity set before the body is linked can still be read back.
  _velocity = v;
  if (_link) _link->body->SetLinearVelocity(World2D::toB2(v));
}

float Rigidbody2D::angularVelocity() const {
  return _link ? _link->body->GetAngularVelocity() * Mathf::Rad2Deg : _angularVelocity;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
  _angularVelocity = degreesPerSecond;
  // Degrees per second outside, radians per second in the solver: 180 is passed on as about 3.14.
  if (_link) _link->body->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

void Rigidbody2D::setGravityScale(float s) {
  _gravityScale = s;
  if (_link) {
    _link->body->SetGravityScale(s);
    // The solver skips sleeping bodies, so without waking, a resting body would not respond to the
    // new scale.
    _link->body->SetAwake(true);
  }
}

void Rigidbody2D::setDrag(float d) {
  // Negative damping would add speed, so it is raised to zero.
  _drag = std::max(0.0f, d);
  if (_link) _link->body->SetLinearDamping(_drag);
}

void Rigidbody2D::setAngularDrag(float d) {
  _angularDrag = std::max(0.0f, d);
  if (_link) _link->body->SetAngularDamping(_angularDrag);
}

float Rigidbody2D::mass() const {
  // The stored mass counts when automatic mass is off or there is no body to measure.
  if (!_useAutoMass || !_link) return _mass;
  World2D* w = world();
  // Brings pending collider changes in first, so that the sum covers the present shapes.
  w->flush();
  float m = w->shapeMass(_link).mass;
  // A body whose shapes add up to no mass reports 1, so callers can divide by the result.
  return m > 0 ? m : 1.0f;
}

void Rigidbody2D::setMass(float m) {
  if (!std::isfinite(m)) return;
  // Stored even while automatic mass is on, though mass() does not report it for a linked body
  // until that is turned off.
  _mass = std::max(m, 1e-4f);
  if (_link) _link->massDirty = true;
}

void Rigidbody2D::setUseAutoMass(bool on) {
  _useAutoMass = on;
  if (_link) _link->massDirty = true;
}

float Rigidbody2D::inertia() const {
  // A negative value means that no inertia was set by hand. setInertia clamps to zero, so it
  // cannot restore that state.
  if (_inertia >= 0) return _inertia;
  if (!_link) return 0.125f * _mass;
  World2D* w = world();
  w->flush();
  b2MassData shapes = w->shapeMass(_link);
  float m = mass();
  if (shapes.mass <= 0) return 0.125f * m;
  // Box2D gives inertia about the body's origin; subtracting mass times squared centre distance
  // moves it to the centre of mass, and the ratio scales it to the body's mass. With shape mass 2,
  // inertia 5, centre 1 away and body mass 4: (5 - 2) * 2 = 6. The max absorbs rounding below
  // zero.
  return std::max(0.0f, shapes.I - shapes.mass * b2Dot(shapes.center, shapes.center)) * (m / shapes.mass);
}

void Rigidbody2D::setInertia(float i) {
  if (!std::isfinite(i)) return;
  _inertia = std::max(0.0f, i);
  if (_link) _link->massDirty = true;
}

Vector2 Rigidbody2D::centerOfMass() const {
  if (_customCenter || !_link) return _centerOfMass;
  World2D* w = world();
  w->flush();
  // Box2D keeps a mass centre only for dynamic bodies, so for other types it is worked out from
  // the shapes.
  if (_link->body->GetType() == b2_dynamicBody) return World2D::fromB2(_link->body->GetLocalCenter());
  return World2D::fromB2(w->shapeMass(_link).center);
}

void Rigidbody2D::setCenterOfMass(Vector2 local) {
  // From here the shapes no longer decide the centre, until resetCenterOfMass() clears the flag.
  _customCenter = true;
  _centerOfMass = local;
  if (_link) _link->massDirty = true;
}

void Rigidbody2D::resetCenterOfMass() {
  _customCenter = false;
  _centerOfMass = Vector2::zero();
  if (_link) _link->massDirty = true;
}

Vector2 Rigidbody2D::worldCenterOfMass() const { return getRelativePoint(centerOfMass()); }

void Rigidbody2D::setConstraints(RigidbodyConstraints2D c) {
  // Read before the assignment, because freezeRotation() is compared again afterwards to detect a
  // change.
  bool rotationWas = freezeRotation();
  // Bits outside FreezeAll are dropped. Only a change of the rotation bit touches the solver body
  // here.
  _constraints = c & RigidbodyConstraints2D::FreezeAll;
  if (_link && rotationWas != freezeRotation()) {
    _link->body->SetFixedRotation(freezeRotation());  // resets the mass data
    _link->massDirty = true;
    // Applied at once, since the reset has replaced mass, centre and inertia with values from the
    // shapes' densities.
    world()->applyMass(_link);
  }
}

void Rigidbody2D::setFreezeRotation(bool on) {
  setConstraints(on ? (_constraints | RigidbodyConstraints2D::FreezeRotation)
                    : RigidbodyConstraints2D(int(_constraints) & ~int(RigidbodyConstraints2D::FreezeRotation)));
}

void Rigidbody2D::setCollisionDetection(CollisionDetectionMode2D mode) {
  _collisionDetection = mode;
  // Box2D already sweeps ordinary dynamic bodies against static ones; the bullet flag extends this
  // to other moving bodies, at extra cost.
  if (_link) _link->body->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

void Rigidbody2D::setSleepMode(RigidbodySleepMode2D mode) {
  _sleepMode = mode;
  // Disallowing sleep also wakes a sleeping body. StartAsleep has no effect on a linked body here
  // beyond leaving sleep allowed.
  if (_link) _link->body->SetSleepingAllowed(mode != RigidbodySleepMode2D::NeverSleep);
}

bool Rigidbody2D::isAwake() const { return _link ? _link->body->IsAwake() : _sleepMode != RigidbodySleepMode2D::StartAsleep; }

void Rigidbody2D::wakeUp() {
  if (_link) _link->body->SetAwake(true);
}

void Rigidbody2D::sleep() {
  // Box2D also clears the velocity and pending forces of a body put to sleep, so waking it does
  // not resume its motion.
  if (_link) _link->body->SetAwake(false);
}

// World to local, by position and angle only: the transform's scale plays no part in either mode.
// With the body at (2, 0) turned 90 degrees, world (2, 1) becomes (1, 0).
Vector2 Rigidbody2D::getPoint(Vector2 worldPoint) const {
  if (_link) return World2D::fromB2(_link->body->GetLocalPoint(World2D::toB2(worldPoint)));
  return detail::Affine2::rigid(Vector2(transform()->position()), transformAngle(transform())).inverseRigid().point(worldPoint);
}

Vector2 Rigidbody2D::getRelativePoint(Vector2 localPoint) const {
  if (_link) return World2D::fromB2(_link->body->GetWorldPoint(World2D::toB2(localPoint)));
  return detail::Affine2::rigid(Vector2(transform()->position()), transformAngle(transform())).point(localPoint);
}

Vector2 Rigidbody2D::getVector(Vector2 worldVector) const {
  if (_link) return World2D::fromB2(_link->body->GetLocalVector(World2D::toB2(worldVector)));
  // Built with no translation, because a direction turns with the body but does not shift with it.
  return detail::Affine2::rigid(Vector2(), transformAngle(transform())).inverseRigid().vector(worldVector);
}

Vector2 Rigidbody2D::getRelativeVector(Vector2 localVector) const {
  if (_link) return World2D::fromB2(_link->body->GetWorldVector(World2D::toB2(localVector)));
  return detail::Affine2::rigid(Vector2(), transformAngle(transform())).vector(localVector);
}

Vector2 Rigidbody2D::getPointVelocity(Vector2 worldPoint) const {
  if (_link) return World2D::fromB2(_link->body->GetLinearVelocityFromWorldPoint(World2D::toB2(worldPoint)));
  Vector2 r = worldPoint - Vector2(transform()->position());
  // Adds the spin's share to the linear velocity: at 90 degrees per second, a point 2 units away
  // gains about 3.14 units per second, at right angles to its arm.
  return _velocity + Vector2::perpendicular(r) * (_angularVelocity * Mathf::Deg2Rad);
}

void Rigidbody2D::addForce(Vector2 force, ForceMode2D mode) {
  // Without a solver body the force is dropped, not kept for later.
  if (!_link || !std::isfinite(force.x) || !std::isfinite(force.y)) return;
  // An impulse changes the velocity immediately, while a force accumulates until the next step.
  // The `true` wakes a sleeping body, which would otherwise ignore the push.
  if (mode == ForceMode2D::Impulse) _link->body->ApplyLinearImpulseToCenter(World2D::toB2(force), true);
  else _link->body->ApplyForceToCenter(World2D::toB2(force), true);
}

// Turned by the body's angle at the time of the call; later rotation does not redirect it.
void Rigidbody2D::addRelativeForce(Vector2 localForce, ForceMode2D mode) { addForce(getRelativeVector(localForce), mode); }

void Rigidbody2D::addForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
  if (!_link || !std::isfinite(force.x) || !std::isfinite(force.y)) return;
  // Applied away from the centre of mass, this also makes the body spin.
  if (mode == ForceMode2D::Impulse) _link->body->ApplyLinearImpulse(World2D::toB2(force), World2D::toB2(worldPoint), true);
  else _link->body->ApplyForce(World2D::toB2(force), World2D::toB2(worldPoint), true);
}

void Rigidbody2D::addTorque(float torque, ForceMode2D mode) {
  if (!_link || !std::isfinite(torque)) return;
  if (mode == ForceMode2D::Impulse) _link->body->ApplyAngularImpulse(torque, true);
  else _link->body->ApplyTorque(torque, true);
}

void Rigidbody2D::setSharedMaterial(std::shared_ptr<PhysicsMaterial2D> m) { _material = std::move(m); }

std::vector<Collider2D*> Rigidbody2D::attachedColliders() const {
  if (!_link) return {};
  // Flushed first so that colliders added since the last step are included; the caller gets a copy
  // of the list.
  world()->flush();
  return _link->colliders;
}

// Values pass through the setters, so loaded data is clamped like any other and reaches a linked
// body. isKinematic is a second way to write bodyType, not separate state.
TW_REGISTER(Rigidbody2D) {
  r.property("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::setBodyType);
  r.property("isKinematic", &Rigidbody2D::isKinematic, &Rigidbody2D::setIsKinematic);
  r.property("simulated", &Rigidbody2D::simulated, &Rigidbody2D::setSimulated);
  r.property("useAutoMass", &Rigidbody2D::useAutoMass, &Rigidbody2D::setUseAutoMass);
  r.property("mass", &Rigidbody2D::mass, &Rigidbody2D::setMass);
  r.property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::setGravityScale);
  r.property("drag", &Rigidbody2D::drag, &Rigidbody2D::setDrag);
  r.property("angularDrag", &Rigidbody2D::angularDrag, &Rigidbody2D::setAngularDrag);
  r.property("constraints", &Rigidbody2D::constraintsInt, &Rigidbody2D::setConstraintsInt);
  r.property("collisionDetection", &Rigidbody2D::collisionDetection, &Rigidbody2D::setCollisionDetection);
  r.property("sleepMode", &Rigidbody2D::sleepMode, &Rigidbody2D::setSleepMode);
  r.property("interpolation", &Rigidbody2D::interpolation, &Rigidbody2D::setInterpolation);
  r.property("sharedMaterial", &Rigidbody2D::sharedMaterial, &Rigidbody2D::setSharedMaterial);
  r.property("velocity", &Rigidbody2D::velocity, &Rigidbody2D::setVelocity);
  r.property("angularVelocity", &Rigidbody2D::angularVelocity, &Rigidbody2D::setAngularVelocity);
  r.method("wakeUp", &Rigidbody2D::wakeUp);
  r.method("sleep", &Rigidbody2D::sleep);
}

}  // namespace engine
