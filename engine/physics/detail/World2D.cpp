#include "engine/physics/detail/World2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/JointBuild.h"

namespace engine::detail {

namespace {

// The 2D angle of a rotation: where it turns the x axis, in radians.
float angleOf(const Quaternion& q) {
  // A quarter turn about z sends the x axis to (0, 1), which gives pi / 2. Any tilt out of the
  // plane is lost here, and writePoses takes care to keep it.
  Vector3 r = q * Vector3::right();
  return std::atan2(r.y, r.x);
}

void clearChanged(Transform* t) { t->setHasChanged(false); }

// Brings an angle into [-pi, pi). fmod keeps the sign of its input, hence the correction for
// negative values: 3/2 pi becomes -1/2 pi, and -3/2 pi becomes 1/2 pi.
float wrapPi(float a) {
  a = std::fmod(a + b2_pi, 2.0f * b2_pi);
  if (a < 0) a += 2.0f * b2_pi;
  return a - b2_pi;
}

// Collider local space -> the frame of its body, from the transforms (a body whose pose was
// just set directly has a stale transform, but its colliders' placement within it holds).
Affine2 toBodyFrame(Collider2D* c, const BodyLink* b) {
  Affine2 world = Affine2::fromMatrix(c->transform()->localToWorldMatrix());
  // Ground bodies stay at the origin without rotation, so for them the world frame is the body
  // frame.
  if (!b) return world;
  Transform* t = b->owner->transform();
  // Only position and angle are taken out. The scale stays in the result, because a solver body
  // has none and the shapes must carry it.
  return Affine2::rigid(Vector2(t->position()), angleOf(t->rotation())).inverseRigid() * world;
}

template <class L>
void eraseLink(std::vector<L*>& list, L* l) {
  // Constant-time removal: the last link moves into the gap and gets its new index. The order of
  // the list is therefore not kept. A link that is not at its recorded index is left alone.
  size_t i = l->index;
  if (i >= list.size() || list[i] != l) return;
  list[i] = list.back();
  list[i]->index = i;
  list.pop_back();
}

// Takes a ground out of the list of grounds with room.
void eraseSlot(std::vector<Ground*>& list, Ground* g) {
  size_t i = g->openSlot;
  g->openSlot = Ground::kNoSlot;
  if (i >= list.size() || list[i] != g) return;
  list[i] = list.back();
  // When g was itself the last entry, its slot must stay at kNoSlot as set above.
  if (list[i] != g) list[i]->openSlot = i;
  list.pop_back();
}

// A digest of what the next step reads of a body and its constraints: its pose and the
// warm-start impulses of its joints and touching contacts (its velocities are zero).
uint64_t restStateOf(b2Body* body) {
  uint64_t h = 1469598103934665603ull;
  auto word = [&h](uint32_t w) {
    h ^= w;
    h *= 1099511628211ull;
  };
  auto real = [&word](float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    word(w);
  };
  auto pointer = [&word](const void* p) {
    auto v = uint64_t(reinterpret_cast<uintptr_t>(p));
    word(uint32_t(v));
    word(uint32_t(v >> 32));
  };
  real(body->GetPosition().x);
  real(body->GetPosition().y);
  real(body->GetAngle());
  for (b2JointEdge* je = body->GetJointList(); je; je = je->next) {
    pointer(je->joint);
    b2Vec2 f = je->joint->GetReactionForce(1.0f);
    real(f.x);
    real(f.y);
    real(je->joint->GetReactionTorque(1.0f));
  }
  for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) {
    b2Contact* c = ce->contact;
    pointer(c);
    word(uint32_t(c->IsTouching()) | uint32_t(c->IsEnabled()) << 1);
    if (!c->IsTouching()) continue;
    const b2Manifold* m = c->GetManifold();
    word(uint32_t(m->pointCount));
    for (int i = 0; i < m->pointCount; ++i) {
      real(m->points[i].normalImpulse);
      real(m->points[i].tangentImpulse);
      word(m->points[i].id.key);
    }
  }
  return h;
}

b2BodyType bodyTypeOf(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

}  // namespace

World2D::World2D() {
  _world = std::make_unique<b2World>(toB2(_settings.gravity));
  _world->SetContactFilter(this);
  _world->SetContactListener(&_contacts);
  _world->SetDestructionListener(this);
  // The anchor is a static body at the origin with no fixtures. Joints without a connected body
  // hang on it, so for them local and world coordinates agree.
  b2BodyDef def;
  def.type = b2_staticBody;
  _anchor = _world->CreateBody(&def);
}

World2D::~World2D() {
  // Bodies come after joints, colliders and grounds, and the solver world goes last, because
  // velocities and poses are still read from the solver bodies. The owners' link pointers are
  // cleared so that none is left pointing at a deleted record.
  for (JointLink* l : _joints) {
    l->owner->_link = nullptr;
    delete l;
  }
  for (ColliderLink* l : _colliders) {
    l->owner->_link = nullptr;
    delete l;
  }
  for (Ground* g : _grounds) delete g;
  for (BodyLink* l : _bodies) {
    Rigidbody2D* rb = l->owner;
    // The component keeps the motion, with the spin in degrees, and attachBody starts a new solver
    // body from it.
    rb->_velocity = fromB2(l->body->GetLinearVelocity());
    rb->_angularVelocity = l->body->GetAngularVelocity() * Mathf::Rad2Deg;
    // The body's pose was set directly and not yet written out, so it would be lost with the body.
    // The z position belongs to the scene and stays.
    if (l->bodyLeads) {
      Transform* t = rb->transform();
      b2Vec2 p = l->body->GetPosition();
      t->setPosition(Vector3(p.x, p.y, t->position().z));
      t->setRotation(Quaternion::euler(0, 0, l->body->GetAngle() * Mathf::Rad2Deg));
    }
    rb->_link = nullptr;
    delete l;
  }
  // The tracker holds pointers to solver contacts, so it must forget them before the world frees
  // them.
  _contacts.clear();
  _world->SetContactListener(nullptr);
  _world->SetDestructionListener(nullptr);
  _world.reset();
}

World2D* World2D::current() {
  Physics2DModule* m = Physics2DModule::current();
  return m ? &m->world2D() : nullptr;
}

void World2D::setGravity(Vector2 g) {
  _settings.gravity = g;
  _world->SetGravity(toB2(g));
  // A sleeping body is not integrated and would keep hanging where it came to rest under the old
  // gravity.
  for (BodyLink* b : _bodies)
    if (b->body->GetType() == b2_dynamicBody) b->body->SetAwake(true);
}

// ---------------------------------------------------------------------------------------
// Bodies

void World2D::attachBody(Rigidbody2D* rb) {
  if (rb->_link) return;
  Transform* t = rb->transform();
  Vector3 p = t->position();
  float angle = angleOf(t->rotation());
  b2BodyDef def;
  def.type = bodyTypeOf(rb->_bodyType);
  def.position.Set(p.x, p.y);
  def.angle = angle;
  def.linearVelocity = toB2(rb->_velocity);
  def.angularVelocity = rb->_angularVelocity * Mathf::Deg2Rad;
  def.linearDamping = rb->_drag;
  def.angularDamping = rb->_angularDrag;
  def.gravityScale = rb->_gravityScale;
  def.fixedRotation = rb->freezeRotation();
  def.bullet = rb->_collisionDetection == CollisionDetectionMode2D::Continuous;
  def.enabled = rb->_simulated;
  def.allowSleep = rb->_sleepMode != RigidbodySleepMode2D::NeverSleep;
  def.awake = rb->_sleepMode != RigidbodySleepMode2D::StartAsleep;
  def.userData.pointer = reinterpret_cast<uintptr_t>(rb);

  auto* l = new BodyLink;
  l->owner = rb;
  l->transform = rb->transform();
  l->body = _world->CreateBody(&def);
  l->syncedPos = def.position;
  l->syncedAngle = angle;
  Vector3 s = t->lossyScale();
  l->syncedScale = Vector2(s.x, s.y);
  l->index = _bodies.size();
  _bodies.push_back(l);
  _orderDirty = true;
  rb->_link = l;

  // Colliders below that so far belonged to an ancestor body or to the ground move here.
  for (Collider2D* c : rb->gameObject()->getComponentsInChildren<Collider2D>(false))
    if (c->_link && c->_link->body != l && resolveBody(c) == l) colliderChanged(c);
  // Joints on its object may now be made. A joint naming it as its connected body was either
  // never made (it waits, flagged) or lost its solver joint with the body's last link.
  for (auto& comp : rb->gameObject()->components())
    if (auto* j = dynamic_cast<Joint2D*>(comp.get()); j && j->_link && j->attachedRigidbody() == rb) j->_link->rebuild = true;
}

void World2D::detachBody(Rigidbody2D* rb) {
  BodyLink* l = rb->_link;
  if (!l) return;
  rb->_velocity = fromB2(l->body->GetLinearVelocity());
  rb->_angularVelocity = l->body->GetAngularVelocity() * Mathf::Rad2Deg;
  if (l->bodyLeads) {
    Transform* t = rb->transform();
    b2Vec2 p = l->body->GetPosition();
    t->setPosition(Vector3(p.x, p.y, t->position().z));
  }
  // Its colliders fall back to the next body up, or to the ground, at the next flush.
  std::vector<Collider2D*> colliders = l->colliders;
  // The loop runs over a copy, because destroyFixtures removes the collider from the body's own
  // list. While rebuilding is on, the contacts that end here are suspended and not reported as
  // exits, as the colliders may touch again on their new body.
  _contacts.setRebuilding(true);
  for (Collider2D* c : colliders) {
    if (!c->_link) continue;
    destroyFixtures(c->_link);
    colliderChanged(c);
  }
  _contacts.setRebuilding(false);
  // Box2D destroys the joints of a body with it and calls SayGoodbye for each, which clears the
  // solver pointer and flags the joint for a rebuild.
  _world->DestroyBody(l->body);  // its joints say goodbye
  eraseLink(_bodies, l);
  _orderDirty = true;
  rb->_link = nullptr;
  delete l;
}

void World2D::changeBodyType(BodyLink* b, b2BodyType type) {
  if (b->body->GetType() == type) return;
  // SetType destroys the body's contacts, which Box2D finds again later; without the flag this
  // would look like an exit followed by an enter.
  _contacts.setRebuilding(true);
  b->body->SetType(type);
  _contacts.setRebuilding(false);
  // SetType also resets the mass from the fixtures, so the component's own values must be applied
  // again.
  b->massDirty = true;
  for (JointLink* j : _joints)
    if (j->owner->attachedRigidbody() == b->owner || j->owner->connectedBody() == b->owner) j->retune = true;
}

// Sums the mass, the centre and the inertia about the body's origin over the fixtures with
// density. Centres are weighted by mass and divided at the end; with no mass the centre stays at
// zero.
b2MassData World2D::shapeMass(const BodyLink* b) const {
  b2MassData total{0, {0, 0}, 0};
  for (b2Fixture* f = const_cast<b2Body*>(b->body)->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetDensity() <= 0) continue;
    b2MassData md;
    f->GetMassData(&md);
    total.mass += md.mass;
    total.center += md.mass * md.center;
    total.I += md.I;
  }
  if (total.mass > 0) total.center *= 1.0f / total.mass;
  return total;
}

void World2D::applyMass(BodyLink* b) {
  b->massDirty = false;
  // Static and kinematic bodies have no mass in Box2D. The flag is cleared all the same, since
  // changeBodyType sets it again when the type changes.
  if (b->body->GetType() != b2_dynamicBody) return;
  Rigidbody2D* rb = b->owner;
  b2MassData shapes = shapeMass(b);
  float mass = rb->_useAutoMass ? shapes.mass : rb->_mass;
  // Written this way round so that NaN also falls back to 1.
  if (!(mass > 0)) mass = 1.0f;
  b2Vec2 center = rb->_customCenter ? toB2(rb->_centerOfMass) : (shapes.mass > 0 ? shapes.center : b2Vec2(0, 0));
  float inertia;
  // A negative value means that the inertia is derived from the shapes.
  if (rb->_inertia >= 0) {
    inertia = rb->_inertia;
  } else if (shapes.mass > 0) {
    // Inertia about the centroid, scaled with the mass.
    float own = shapes.I - shapes.mass * b2Dot(shapes.center, shapes.center);
    inertia = std::max(0.0f, own) * (mass / shapes.mass);
  } else {
    inertia = 0.125f * mass;  // a disc of radius 0.5
  }
  // SetMassData wants the inertia about the body's origin, so the part mass * distance squared is
  // added back. Shapes with mass 2, centre (1, 0) and I 2.5 have 0.5 about their centre; at a set
  // mass of 4 this becomes 1, and with the offset of 4 the body gets 5.
  b2MassData md;
  md.mass = mass;
  md.center = center;
  float offset = mass * b2Dot(center, center);
  // Box2D needs the inertia about the centre strictly positive, or none at all.
  md.I = inertia > 1e-6f * std::max(1.0f, offset) ? inertia + offset : 0.0f;
  b->body->SetMassData(&md);
  // A later change (not the first set-up) must reach a sleeping body.
  if (b->massApplied) b->body->SetAwake(true);
  b->massApplied = true;
}

// The nearest object upward wins, starting with the collider's own. A rigidbody without a link is
// passed over, so its colliders go to the next one up or to the ground.
BodyLink* World2D::resolveBody(Collider2D* c) const {
  for (GameObject* o = c->gameObject(); o; o = o->parent())
    for (auto& comp : o->components())
      if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->_link) return rb->_link;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Colliders

void World2D::attachCollider(Collider2D* c) {
  if (c->_link) return;
  auto* l = new ColliderLink;
  l->owner = c;
  l->transform = c->transform();
  l->object = c->gameObject();
  l->index = _colliders.size();
  _colliders.push_back(l);
  c->_link = l;
  colliderChanged(c);
}

void World2D::detachCollider(Collider2D* c) {
  ColliderLink* l = c->_link;
  if (!l) return;
  destroyFixtures(l);
  leaveGround(l);
  // The entries are set to null and not erased, because other links hold their own positions in
  // these lists. flush skips the nulls. This also makes it possible to detach a collider while a
  // flush is building.
  if (l->pendingSlot != ColliderLink::kNoSlot) _pending[l->pendingSlot] = nullptr;
  if (l->flushSlot != ColliderLink::kNoSlot) _building[l->flushSlot] = nullptr;
  eraseLink(_colliders, l);
  c->_link = nullptr;
  delete l;
}

// Ignored pairs are stored from both sides, so the id is removed from each partner's set before
// its own set goes. Sets that become empty this way are dropped.
void World2D::forgetCollider(uint64_t id) {
  auto it = _ignored.find(id);
  if (it == _ignored.end()) return;
  for (uint64_t other : it->second) {
    auto o = _ignored.find(other);
    if (o == _ignored.end()) continue;
    o->second.erase(id);
    if (o->second.empty()) _ignored.erase(o);
  }
  _ignored.erase(id);
}

void World2D::colliderChanged(Collider2D* c) {
  ColliderLink* l = c->_link;
  // A collider already in the queue is not added twice, so many changes before a flush cost one
  // rebuild.
  if (!l || l->pendingSlot != ColliderLink::kNoSlot) return;
  l->pendingSlot = _pending.size();
  _pending.push_back(l);
}

void World2D::destroyFixtures(ColliderLink* l) {
  if (!l->built) return;
  b2Body* body = l->body ? l->body->body : l->ground->body;
  for (b2Fixture* f : l->fixtures) body->DestroyFixture(f);
  l->fixtures.clear();
  if (l->body) {
    std::erase(l->body->colliders, l->owner);
    l->body->massDirty = true;
  }
  // The ground is kept: a collider that stays without a body gets its new fixtures on the same
  // one. leaveGround gives it up.
  l->body = nullptr;
  l->built = false;
}

// Each ground takes up to kColliders colliders. Box2D walks a body's fixture list to remove a
// fixture, so the limit also bounds that walk.
void World2D::takeGround(ColliderLink* l) {
  if (l->ground) return;
  Ground* g = nullptr;
  if (!_openGrounds.empty()) {
    g = _openGrounds.back();
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    b2Body* body = _world->CreateBody(&def);
    if (!body) return;  // the world is stepping
    g = new Ground;
    g->body = body;
    g->index = _grounds.size();
    _grounds.push_back(g);
    g->openSlot = _openGrounds.size();
    _openGrounds.push_back(g);
  }
  // A full ground leaves the open list; leaveGround puts it back when a place becomes free.
  if (++g->users == Ground::kColliders) eraseSlot(_openGrounds, g);
  l->ground = g;
}

void World2D::leaveGround(ColliderLink* l) {
  Ground* g = l->ground;
  if (!g) return;
  // Its fixtures go one by one, in their order, as from any shared body.
  for (b2Fixture* f : l->fixtures) g->body->DestroyFixture(f);
  l->fixtures.clear();
  l->ground = nullptr;
  if (--g->users == 0) {
    // Empty, it would only cost a walk in every step.
    if (g->openSlot != Ground::kNoSlot) eraseSlot(_openGrounds, g);
    _world->DestroyBody(g->body);
    eraseLink(_grounds, g);
    delete g;
  } else if (g->openSlot == Ground::kNoSlot) {
    g->openSlot = _openGrounds.size();
    _openGrounds.push_back(g);
  }
}

void World2D::buildCollider(ColliderLink* l) {
  Collider2D* c = l->owner;
  // Old fixtures must go before the link changes its body, since destroyFixtures finds the solver
  // body through the link. After the first pass in flush this returns at once.
  destroyFixtures(l);
  BodyLink* b = resolveBody(c);
  if (b) {
    leaveGround(l);
  } else {
    takeGround(l);
    if (!l->ground) return;  // the world is stepping: no shapes can be made now either
  }
  b2Body* body = b ? b->body : l->ground->body;
  Affine2 toBody = toBodyFrame(c, b);
  std::vector<ShapeDesc> shapes;
  std::string problem;
  c->buildShapes(toBody, shapes, problem);
  // Warned once per collider, or a scale animated through zero would fill the log.
  if (!problem.empty() && !c->_warnedDegenerate) {
    c->_warnedDegenerate = true;
    Log::warning(cat("Collider2D: ", c->name(), " (", c->type().name(), "): ", problem));
  }
  b2FixtureDef def;
  def.density = std::max(0.0f, c->_density);
  def.friction = c->friction();
  def.restitution = c->bounciness();
  def.isSensor = c->_isTrigger;
  def.userData.pointer = reinterpret_cast<uintptr_t>(c);
  for (const ShapeDesc& s : shapes) {
    b2Fixture* f = nullptr;
    if (s.kind == ShapeDesc::Circle) {
      b2CircleShape circle;
      circle.m_p = toB2(s.center);
      circle.m_radius = s.radius;
      // CreateFixture clones the shape, so a local one is enough.
      def.shape = &circle;
      f = body->CreateFixture(&def);
    } else if (s.kind == ShapeDesc::Polygon) {
      // The array holds as many vertices as Box2D allows in a polygon; addPolygonShapes keeps its
      // pieces within 8.
      b2Vec2 v[b2_maxPolygonVertices];
      for (size_t i = 0; i < s.points.size(); ++i) v[i] = toB2(s.points[i]);
      b2PolygonShape poly;
      poly.Set(v, int32(s.points.size()));
      // The rounding is added to the thin skin that Box2D gives its polygons.
      poly.m_radius = b2_polygonRadius + s.radius;
      def.shape = &poly;
      f = body->CreateFixture(&def);
    } else {
      // Separate two-sided segments: Box2D's chains collide on one side only.
      for (size_t i = 0; i + 1 < s.points.size(); ++i) {
        b2EdgeShape edge;
        edge.SetTwoSided(toB2(s.points[i]), toB2(s.points[i + 1]));
        def.shape = &edge;
        l->fixtures.push_back(body->CreateFixture(&def));
      }
      continue;
    }
    l->fixtures.push_back(f);
  }
  l->built = true;
  l->body = b;
  // Placement, surface and layer are remembered as built. syncTransforms compares them with the
  // current values to find changes that nobody announced.
  l->relative = toBody;
  l->friction = def.friction;
  l->bounciness = def.restitution;
  l->layer = c->gameObject()->layer();
  if (b) {
    b->colliders.push_back(c);
    // Box2D resets the mass when a fixture with density is created, so applyMass has to run after
    // the build.
    b->massDirty = true;
  }
}

// ---------------------------------------------------------------------------------------
// Joints

void World2D::attachJoint(Joint2D* j) {
  if (j->_link) return;
  auto* l = new JointLink;
  l->owner = j;
  l->massDependent = j->massDependent();
  l->index = _joints.size();
  _joints.push_back(l);
  j->_link = l;
}

void World2D::detachJoint(Joint2D* j) {
  JointLink* l = j->_link;
  if (!l) return;
  // An explicit DestroyJoint does not call SayGoodbye, so the link is handled here in full.
  if (l->joint) _world->DestroyJoint(l->joint);
  eraseLink(_joints, l);
  j->_link = nullptr;
  delete l;
}

void World2D::SayGoodbye(b2Joint* joint) {
  auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer);
  // Reached when a body takes its joint along. Comparing the pointers ignores a joint that the
  // link has already replaced.
  if (j && j->_link && j->_link->joint == joint) {
    j->_link->joint = nullptr;
    j->_link->rebuild = true;
  }
}

void World2D::SayGoodbye(b2Fixture* fixture) {
  Collider2D* c = colliderOf(fixture);
  if (c && c->_link) std::erase(c->_link->fixtures, fixture);
}

void World2D::buildJoints() {
  for (size_t i = 0; i < _joints.size(); ++i) {
    JointLink* l = _joints[i];
    Joint2D* j = l->owner;
    // The connected body is a plain field: notice when it was changed behind our back. Handles
    // sharing their life block name the same object, alive or not.
    if ((j->_connectedBody.lifeBlock() != l->builtConnected.lifeBlock() &&
         j->_connectedBody.get() != l->builtConnected.get()) ||
        j->_connectedBody.wasSet() != l->builtWithConnected)
      l->rebuild = true;
    if (l->reanchor && !l->rebuild && l->joint) {
      // Moved anchors keep the solver joint (and its warm-start impulses) where the kind allows.
      JointBuild build;
      build.world = this;
      build.bodyA = l->joint->GetBodyA();
      build.bodyB = l->joint->GetBodyB();
      build.own = j->attachedRigidbody();
      build.connected = j->connectedBody();
      build.joint = l->joint;
      if (build.own && j->reanchorSolverJoint(build)) {
        build.bodyA->SetAwake(true);
        build.bodyB->SetAwake(true);
      } else {
        l->rebuild = true;
      }
    }
    l->reanchor = false;
    if (l->rebuild) {
      if (l->joint) {
        _world->DestroyJoint(l->joint);
        l->joint = nullptr;
      }
      Rigidbody2D* own = j->attachedRigidbody();
      Rigidbody2D* other = j->connectedBody();
      auto warnOnce = [&](const std::string& why) {
        if (l->warned) return;
        l->warned = true;
        Log::warning(cat("Joint2D: ", j->name(), " (", j->type().name(), ") is inactive: ", why));
      };
      if (!own) {
        warnOnce("its object has no Rigidbody2D");
        continue;
      }
      if (!own->_link) continue;  // waits for its body
      if (j->_connectedBody.wasSet() && !other) {
        // The connected body was destroyed: inert until another one is connected.
        l->builtConnected = j->_connectedBody;
        l->builtWithConnected = true;
        l->rebuild = false;
        continue;
      }
      if (other == own) {
        warnOnce("it is connected to its own body");
        continue;
      }
      if (other && !other->_link) continue;  // waits for the connected body
      JointBuild build;
      build.world = this;
      build.bodyA = other ? other->_link->body : _anchor;
      build.bodyB = own->_link->body;
      build.own = own;
      build.connected = other;
      build.collideConnected = j->_enableCollision;
      if (!j->buildSolverJoint(build) || !build.joint) {
        warnOnce("its anchors cannot be placed at this scale");
        continue;
      }
      build.joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(j);
      ++_jointsBuilt;
      l->joint = build.joint;
      l->builtConnected = Ref<Rigidbody2D>(other);
      l->builtWithConnected = j->_connectedBody.wasSet();
      l->rebuild = false;
      l->retune = true;
      l->warned = false;
    }
    if (l->joint && (l->retune || l->massDependent)) {
      JointBuild build;
      build.world = this;
      build.bodyA = l->joint->GetBodyA();
      build.bodyB = l->joint->GetBodyB();
      build.joint = l->joint;
      float massA = build.bodyA->GetMass(), massB = build.bodyB->GetMass();
      if (!l->retune && l->tunedAfterStep == _steps && massA == l->tunedMassA && massB == l->tunedMassB) continue;
      j->tuneSolverJoint(build);
      l->tunedAfterStep = _steps;
      l->tunedMassA = massA;
      l->tunedMassB = massB;
      if (l->retune) {
        // A changed joint must act on bodies that went to sleep under the old one.
        build.bodyA->SetAwake(true);
        build.bodyB->SetAwake(true);
      }
      l->retune = false;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Collision rules

bool World2D::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  // Called by Box2D for a pair of fixtures; this replaces its own category and group filter.
  // Fixtures without a collider collide.
  Collider2D* a = colliderOf(fa);
  Collider2D* b = colliderOf(fb);
  if (!a || !b) return true;
  int la = a->gameObject()->layer(), lb = b->gameObject()->layer();
  // Bit lb of the mask of layer la decides: with la 2, lb 3 and a mask of binary 1000 the pair
  // collides. Only the row of the first fixture is read and Box2D picks the order, so the masks
  // must be symmetric.
  if (!((_settings.layerMasks[la] >> lb) & 1u)) return false;
  return !ignoresPair(a->instanceId(), b->instanceId());
}

bool World2D::ignoresPair(uint64_t a, uint64_t b) const {
  auto it = _ignored.find(a);
  // One side is enough, as setIgnorePair writes both.
  return it != _ignored.end() && it->second.count(b) > 0;
}

void World2D::setIgnorePair(Collider2D* a, Collider2D* b, bool ignore) {
  uint64_t ia = a->instanceId(), ib = b->instanceId();
  if (ignore) {
    _ignored[ia].insert(ib);
    _ignored[ib].insert(ia);
  } else {
    if (auto it = _ignored.find(ia); it != _ignored.end()) it->second.erase(ib);
    if (auto it = _ignored.find(ib); it != _ignored.end()) it->second.erase(ia);
  }
  // Refiltering one of the two is enough: Box2D checks its existing contacts again and looks for
  // new pairs, which covers both a new ignore and a lifted one.
  refilterCollider(a);
}

void World2D::refilterCollider(Collider2D* c) {
  if (!c->_link) return;
  for (b2Fixture* f : c->_link->fixtures) f->Refilter();
}

void World2D::refilterLayers(int layer1, int layer2) {
  for (ColliderLink* l : _colliders) {
    int layer = l->owner->gameObject()->layer();
    if (layer == layer1 || layer == layer2)
      for (b2Fixture* f : l->fixtures) f->Refilter();
  }
}

// ---------------------------------------------------------------------------------------
// Stepping

void World2D::adoptExisting() {
  // The components are collected before any link is made, so the walk over the scene is finished
  // first. Those already linked are left alone, because the attach functions return at once for
  // them.
  std::vector<Ref<Component>> found;
  forEachSceneObject(false, [&](GameObject* g) {
    for (auto& c : g->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) found.emplace_back(b);
  });
  for (auto& r : found)
    if (auto* rb = dynamic_cast<Rigidbody2D*>(r.get())) attachBody(rb);
  for (auto& r : found) {
    if (auto* c = dynamic_cast<Collider2D*>(r.get())) attachCollider(c);
    if (auto* j = dynamic_cast<Joint2D*>(r.get())) attachJoint(j);
  }
}

void World2D::syncTransforms() {
  for (BodyLink* b : _bodies) {
    Transform* t = b->transform;
    if (!t->hasChanged()) continue;
    _orderDirty = true;  // the hierarchy may have changed
    if (b->bodyLeads) continue;
    Vector3 s = t->lossyScale();
    if (std::abs(s.x - b->syncedScale.x) > 1e-6f || std::abs(s.y - b->syncedScale.y) > 1e-6f) {
      // The anchors and shapes are in scaled local space.
      b->syncedScale = Vector2(s.x, s.y);
      for (Collider2D* c : b->colliders) colliderChanged(c);
      for (JointLink* j : _joints)
        if (j->owner->attachedRigidbody() == b->owner || j->owner->connectedBody() == b->owner) j->rebuild = true;
    }
    Vector3 p = t->position();
    float angle = angleOf(t->rotation());
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) continue;
    float tol = 1e-5f * std::max(1.0f, std::max(std::abs(p.x), std::abs(p.y)));
    float turn = wrapPi(angle - b->syncedAngle);
    if (std::abs(p.x - b->syncedPos.x) <= tol && std::abs(p.y - b->syncedPos.y) <= tol && std::abs(turn) <= 1e-5f) continue;
    float newAngle = b->syncedAngle + turn;
    b->body->SetTransform(b2Vec2(p.x, p.y), newAngle);
    b->body->SetAwake(true);
    b->syncedPos = b2Vec2(p.x, p.y);
    b->syncedAngle = newAngle;
  }
  for (ColliderLink* l : _colliders) {
    Collider2D* c = l->owner;
    if (!l->built) continue;
    if (l->transform->hasChanged()) {
      Affine2 toBody = toBodyFrame(c, l->body);
      float tol = 1e-5f * std::max(1.0f, std::max(std::abs(toBody.tx), std::abs(toBody.ty)));
      if (!toBody.nearlyEquals(l->relative, tol) || resolveBody(c) != l->body) colliderChanged(c);
    }
    int layer = l->object->layer();
    if (layer != l->layer) {
      l->layer = layer;
      for (b2Fixture* f : l->fixtures) f->Refilter();
    }
    const PhysicsMaterial2D& surface = c->surface();
    float friction = surface.friction, bounciness = surface.bounciness;
    if (friction != l->friction || bounciness != l->bounciness) {
      l->friction = friction;
      l->bounciness = bounciness;
      b2Body* body = l->body ? l->body->body : l->ground->body;
      // Box2D wakes the sides of a contact that goes, not of one whose surface changes.
      wakeRestedTouching(body, l->fixtures);
      for (b2Fixture* f : l->fixtures) {
        f->SetFriction(friction);
        f->SetRestitution(bounciness);
      }
      // Contacts mix the two surfaces when made; existing ones are mixed again.
      for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
        b2Contact* k = e->contact;
        if (colliderOf(k->GetFixtureA()) == c || colliderOf(k->GetFixtureB()) == c) {
          k->ResetFriction();
          k->ResetRestitution();
        }
      }
    }
  }
}

void World2D::flush() {
  if (_flushing || (_readPasses > 0 && _readFlushed)) return;
  _flushing = true;
  _readFlushed = _readPasses > 0;
  syncTransforms();
  if (!_pending.empty()) {
    // Changes made while building wait for the next flush.
    _building = std::move(_pending);
    _pending.clear();
    for (size_t i = 0; i < _building.size(); ++i)
      if (ColliderLink* l = _building[i]) {
        l->pendingSlot = ColliderLink::kNoSlot;
        l->flushSlot = i;
      }
    _contacts.setRebuilding(true);
    // Every old fixture goes before any new one is made: Box2D searches its list of proxies
    // made since the last step on each removal, which grows with every fixture made, so
    // interleaving the two would make a flush of many changes quadratic. Last first, so
    // that the proxies are made again under the ids they had.
    for (size_t i = _building.size(); i-- > 0;)
      if (ColliderLink* l = _building[i]; l && l->owner->_link == l) destroyFixtures(l);
    for (size_t i = 0; i < _building.size(); ++i) {
      ColliderLink* l = _building[i];
      if (!l) continue;
      l->flushSlot = ColliderLink::kNoSlot;
      if (l->owner->_link == l) buildCollider(l);
    }
    _contacts.setRebuilding(false);
    _building.clear();
  }
  for (BodyLink* b : _bodies)
    if (b->massDirty) applyMass(b);
  buildJoints();
  _flushing = false;
}

// Prepares the bodies for one step: speed along frozen axes is removed, and a requested move
// becomes a velocity for this step. dt must be above zero when a move is waiting.
void World2D::preStep(float dt) {
  for (BodyLink* b : _bodies) {
    b2Body* body = b->body;
    b->preStepPos = body->GetPosition();
    if (!body->IsEnabled() || body->GetType() == b2_staticBody) {
      // A requested move is dropped here, so it does not fire later when the body is enabled or
      // changes type.
      b->movePos = b->moveRot = false;
      continue;
    }
    RigidbodyConstraints2D k = b->owner->_constraints;
    bool fx = hasFlag(k, RigidbodyConstraints2D::FreezePositionX), fy = hasFlag(k, RigidbodyConstraints2D::FreezePositionY);
    if ((fx || fy) && body->GetType() == b2_dynamicBody) {
      b2Vec2 v = body->GetLinearVelocity();
      if (fx) v.x = 0;
      if (fy) v.y = 0;
      body->SetLinearVelocity(v);
    }
    if (!b->movePos && !b->moveRot) continue;
    b->moving = true;
    // Saved for postStep, so that the move leaves no momentum behind.
    b->savedVel = body->GetLinearVelocity();
    b->savedAngVel = body->GetAngularVelocity();
    b->savedGravity = body->GetGravityScale();
    b->savedLinDamp = body->GetLinearDamping();
    b->savedAngDamp = body->GetAngularDamping();
    // Exactly the velocity that reaches the target in this step: no gravity, no damping.
    if (b->movePos) {
      body->SetGravityScale(0);
      body->SetLinearDamping(0);
      // With dt 0.02, going from x = 1 to x = 1.5 takes a speed of 25. The solver still sees a
      // moving body, so it can push others on the way, which a SetTransform would not do.
      body->SetLinearVelocity((1.0f / dt) * (b->moveTarget - body->GetPosition()));
    }
    if (b->moveRot) {
      body->SetAngularDamping(0);
      body->SetAngularVelocity((b->moveAngle - body->GetAngle()) / dt);
    }
    body->SetAwake(true);
    b->movePos = b->moveRot = false;
  }
}

// Undoes the temporary state of preStep. Velocities are restored first, then the frozen axes are
// cleared, so the freeze has the last word.
void World2D::postStep() {
  for (BodyLink* b : _bodies) {
    b2Body* body = b->body;
    if (b->moving) {
      b->moving = false;
      body->SetLinearVelocity(b->savedVel);
      body->SetAngularVelocity(b->savedAngVel);
      body->SetGravityScale(b->savedGravity);
      body->SetLinearDamping(b->savedLinDamp);
      body->SetAngularDamping(b->savedAngDamp);
    }
    RigidbodyConstraints2D k = b->owner->_constraints;
    bool fx = hasFlag(k, RigidbodyConstraints2D::FreezePositionX), fy = hasFlag(k, RigidbodyConstraints2D::FreezePositionY);
    if ((fx || fy) && body->GetType() == b2_dynamicBody && body->IsEnabled()) {
      b2Vec2 p = body->GetPosition(), v = body->GetLinearVelocity();
      // Zero speed alone does not hold an axis: contacts, joints or a requested move may have
      // shifted the body during the step.
      if (fx) p.x = b->preStepPos.x, v.x = 0;
      if (fy) p.y = b->preStepPos.y, v.y = 0;
      // SetTransform also updates the broad phase, so it is left out when nothing moved.
      if (p != body->GetPosition()) body->SetTransform(p, body->GetAngle());
      body->SetLinearVelocity(v);
    }
  }
}

void World2D::writePoses() {
  // Parents first, so that a child body's pose is written into its parent's final pose.
  if (_orderDirty) {
    _ordered = _bodies;
    for (BodyLink* b : _ordered) {
      b->depth = 0;
      for (GameObject* o = b->owner->gameObject()->parent(); o; o = o->parent()) ++b->depth;
    }
    std::stable_sort(_ordered.begin(), _ordered.end(), [](BodyLink* l, BodyLink* r) { return l->depth < r->depth; });
    _orderDirty = false;
  }
  for (BodyLink* b : _ordered) {
    Transform* t = b->transform;
    b2Vec2 p = b->body->GetPosition();
    float angle = b->body->GetAngle();
    bool moved = b->bodyLeads || p != b->syncedPos || angle != b->syncedAngle;
    if (!moved) {
      // An ancestor's move carried it: put it back where its body is.
      if (!t->hasChanged()) continue;
      Vector3 tp = t->position();
      float tol = 1e-5f * std::max(1.0f, std::max(std::abs(p.x), std::abs(p.y)));
      if (std::abs(tp.x - p.x) <= tol && std::abs(tp.y - p.y) <= tol && std::abs(wrapPi(angleOf(t->rotation()) - angle)) <= 1e-5f)
        continue;
    }
    // Nothing moved the transform or its parents since its last write (only this world clears
    // the flag, after its writes).
    const bool untouched = !t->hasChanged() && !b->bodyLeads;
    // The world rotation does not depend on the local position: read before the move, it is
    // the rotation the move would leave, without working out the world pose again.
    Quaternion q = t->rotation();
    t->setPosition(Vector3(p.x, p.y, t->position().z));
    if (std::abs(q.x) < 1e-6f && std::abs(q.y) < 1e-6f) {
      // The same angle written again under the same parents would give the same rotation.
      if (!(untouched && b->rotationFromAngle && angle == b->syncedAngle))
        t->setRotation(Quaternion::euler(0, 0, angle * Mathf::Rad2Deg));
      b->rotationFromAngle = true;
    } else {
      float turn = wrapPi(angle - angleOf(q));
      if (std::abs(turn) > 1e-7f) t->setRotation(Quaternion::angleAxis(turn * Mathf::Rad2Deg, Vector3::forward()) * q);
      b->rotationFromAngle = false;
    }
    b->syncedPos = p;
    b->syncedAngle = angle;
    b->bodyLeads = false;
  }
  // Read before clearing: a transform left dirty would not flag a later move of an ancestor.
  for (BodyLink* b : _bodies) clearChanged(b->transform);
  for (ColliderLink* l : _colliders) clearChanged(l->transform);
}

void World2D::step(float dt) {
  _readFlushed = false;  // the step always brings the world up to date
  flush();
  preStep(dt);
  _world->Step(dt, _settings.velocityIterations, _settings.positionIterations);
  ++_steps;
  postStep();
  sleepBodiesAtExactRest();
  writePoses();
}

// Kept apart from step: this completes the queue of contact events, and the callbacks run only
// when the tracker is told to deliver.
void World2D::afterStep() { _contacts.afterStep(); }

// Box2D puts a group to sleep only once its constraints are solved within tolerance, and a
// spring at its length limit or a shape resting a little inside another never is: such a
// platform is stepped forever, with all its iterations, to land exactly where it was. A
// group that a step left exactly unchanged, velocities zero, is at a fixed point of the
// step: it sleeps, and since sleeping keeps its pose and impulses, it wakes (on a touch, a
// force, a move or a changed joint) into the very state it would have had awake.
void World2D::sleepBodiesAtExactRest() {
  if (!_settings.sleepAtExactRest) return;
  for (BodyLink* b : _bodies) {
    b2Body* body = b->body;
    b->steady = false;
    if (!body->IsAwake()) {
      b->restStateValid = false;
      continue;
    }
    b->restAsleep = false;
    b2Vec2 v = body->GetLinearVelocity();
    if (body->GetType() != b2_dynamicBody || !body->IsEnabled() || !body->IsSleepingAllowed() || v.x != 0 ||
        v.y != 0 || body->GetAngularVelocity() != 0) {
      b->restStateValid = false;
      continue;
    }
    uint64_t state = restStateOf(body);
    b->steady = b->restStateValid && state == b->restState;
    b->restState = state;
    b->restStateValid = true;
  }
  // The group Box2D would solve with a body: joined or touching, never across a static body.
  // It sleeps only whole, or an awake neighbour would pull it back into the step.
  ++_restVisit;
  for (BodyLink* seed : _bodies) {
    if (!seed->steady || seed->restVisit == _restVisit) continue;
    _restGroup.clear();
    _restGroup.push_back(seed);
    seed->restVisit = _restVisit;
    bool still = true;
    auto reach = [&](b2Body* other) {
      if (other->GetType() == b2_staticBody || !other->IsEnabled() || !other->IsAwake()) return;
      BodyLink* l = linkOf(other);
      if (!l || !l->steady) {
        still = false;
        return;
      }
      if (l->restVisit == _restVisit) return;
      l->restVisit = _restVisit;
      _restGroup.push_back(l);
    };
    for (size_t i = 0; i < _restGroup.size(); ++i) {
      b2Body* body = _restGroup[i]->body;
      for (b2JointEdge* je = body->GetJointList(); je; je = je->next) reach(je->other);
      for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        if (c->IsEnabled() && c->IsTouching() && !c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor())
          reach(ce->other);
      }
    }
    if (!still) continue;
    for (BodyLink* l : _restGroup) {
      l->body->SetAwake(false);
      l->restAsleep = true;
      l->steady = false;
      l->restStateValid = false;
    }
  }
}

BodyLink* World2D::linkOf(b2Body* body) {
  auto* rb = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
  return rb ? rb->_link : nullptr;
}

void World2D::wakeRested(b2Body* body) {
  BodyLink* l = linkOf(body);
  if (!l || !l->restAsleep) return;
  l->restAsleep = false;
  if (!body->IsAwake()) body->SetAwake(true);
}

void World2D::wakeRestedTouching(b2Body* body, const std::vector<b2Fixture*>& fixtures) {
  wakeRested(body);
  auto own = [&fixtures](b2Fixture* f) { return std::find(fixtures.begin(), fixtures.end(), f) != fixtures.end(); };
  for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next)
    if (ce->contact->IsTouching() && (own(ce->contact->GetFixtureA()) || own(ce->contact->GetFixtureB())))
      wakeRested(ce->other);
}

}  // namespace engine::detail
