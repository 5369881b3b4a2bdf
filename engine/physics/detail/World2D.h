#pragma once
// Internal to engine/physics (includes Box2D): the 2D world of a Physics2DModule and the links
// between components and their Box2D objects. Components reach it through current().
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/physics/DebugShapes2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/detail/ContactTracker2D.h"
#include "engine/physics/detail/Geometry2D.h"

namespace engine {
class Collider2D;
class Joint2D;
class Rigidbody2D;
}  // namespace engine

namespace engine::detail {

struct BodyLink {
  Rigidbody2D* owner = nullptr;
  Transform* transform = nullptr;       // the owner's, kept: every flush reads it
  b2Body* body = nullptr;
  size_t index = 0;                     // place in World2D's body list
  std::vector<Collider2D*> colliders;   // colliders built on this body
  b2Vec2 syncedPos{0, 0};               // pose last exchanged with the transform
  float syncedAngle = 0;                // radians
  bool bodyLeads = false;               // the pose was set on the body: the transform follows
  bool rotationFromAngle = false;       // the last write set the rotation from syncedAngle alone
  Vector2 syncedScale{1, 1};            // transform's lossy scale when last checked
  bool massDirty = true;
  bool massApplied = false;
  bool movePos = false, moveRot = false;  // physics moves due in the next step
  b2Vec2 moveTarget{0, 0};
  float moveAngle = 0;
  // Exact rest: the state a step left, to tell whether the next one left it unchanged.
  uint64_t restState = 0;
  bool restStateValid = false;
  bool steady = false;       // the last step left it exactly as the one before
  bool restAsleep = false;   // put to sleep here, at exact rest
  uint32_t restVisit = 0;
  // Saved around a step with physics moves.
  b2Vec2 savedVel{0, 0};
  float savedAngVel = 0, savedGravity = 1, savedLinDamp = 0, savedAngDamp = 0;
  bool moving = false;
  b2Vec2 preStepPos{0, 0};
  int depth = 0;
};

// A static body at the origin that a few static colliders share (their shapes are in world
// space). Box2D walks every body in each step, and removing a fixture walks the fixture list of
// its body: groups of a few keep both costs small, whatever the number of static colliders.
struct Ground {
  static constexpr size_t kColliders = 32;
  static constexpr size_t kNoSlot = SIZE_MAX;
  b2Body* body = nullptr;
  size_t index = 0;            // place in World2D's ground list
  size_t users = 0;            // colliders placed on it
  size_t openSlot = kNoSlot;   // place in World2D's list of grounds with room
};

struct ColliderLink {
  static constexpr size_t kNoSlot = SIZE_MAX;
  Collider2D* owner = nullptr;
  Transform* transform = nullptr;    // the owner's and its object, kept: every flush reads them
  GameObject* object = nullptr;
  size_t index = 0;
  size_t pendingSlot = kNoSlot;      // place in World2D's pending list
  size_t flushSlot = kNoSlot;        // place in the list the running flush builds
  bool built = false;                // fixtures exist (possibly none for a degenerate shape)
  BodyLink* body = nullptr;          // null: static, on a ground body
  struct Ground* ground = nullptr;   // a static collider's ground, shared with a few others
  std::vector<b2Fixture*> fixtures;
  Affine2 relative;                  // collider local space -> body frame, when built
  float friction = 0, bounciness = 0;
  int layer = 0;
};

struct JointLink {
  Joint2D* owner = nullptr;
  bool massDependent = false;        // the owner's kind, kept
  size_t index = 0;
  b2Joint* joint = nullptr;
  bool rebuild = true;
  bool retune = false;
  bool reanchor = false;             // only anchors moved: write them into the solver joint
  Ref<Rigidbody2D> builtConnected;   // connected body the solver joint was made with
  bool builtWithConnected = false;
  bool warned = false;
  // A mass-dependent joint is tuned again at each flush, which also clears its impulses; a
  // second tune between the same two steps with the same masses would change nothing.
  uint64_t tunedAfterStep = UINT64_MAX;
  float tunedMassA = 0, tunedMassB = 0;
};

struct WorldSettings2D {
  Vector2 gravity{0.0f, -9.81f};
  int velocityIterations = 32;
  int positionIterations = 16;
  bool queriesHitTriggers = true;
  bool queriesStartInColliders = true;
  // Groups of bodies the step leaves exactly unchanged sleep until something touches them.
  bool sleepAtExactRest = true;
  uint32_t layerMasks[32];  // layer i collides with the layers whose bits are set
  WorldSettings2D() {
    for (uint32_t& m : layerMasks) m = 0xffffffffu;
  }
};

class World2D : public b2ContactFilter, public b2DestructionListener {
public:
  World2D();
  ~World2D() override;
  World2D(const World2D&) = delete;
  World2D& operator=(const World2D&) = delete;

  // The world of the current module, or null.
  static World2D* current();

  WorldSettings2D& settings() { return _settings; }
  void setGravity(Vector2 g);
  b2World& world() { return *_world; }
  ContactTracker2D& contacts() { return _contacts; }

  // Components joining and leaving.
  void attachBody(Rigidbody2D* rb);
  void detachBody(Rigidbody2D* rb);
  void attachCollider(Collider2D* c);
  void detachCollider(Collider2D* c);
  void forgetCollider(uint64_t id);
  void attachJoint(Joint2D* j);
  void detachJoint(Joint2D* j);
  // Scans the loaded scenes for components that were enabled while no world existed.
  void adoptExisting();

  // Marks for the next flush.
  void colliderChanged(Collider2D* c);
  // Sets a body's type, keeping its mass and contacts.
  void changeBodyType(BodyLink* b, b2BodyType type);
  // The body's mass data from its settings and shapes.
  void applyMass(BodyLink* b);
  // Auto mass data (density-weighted area) of the body's current shapes.
  b2MassData shapeMass(const BodyLink* b) const;

  // Builds what changed and syncs moved transforms; queries and steps call it first.
  void flush();
  // Within a read pass only its first flush does anything (see Physics2D::ReadPass).
  void beginReadPass() { ++_readPasses; }
  void endReadPass() {
    if (_readPasses > 0 && --_readPasses == 0) _readFlushed = false;
  }
  void step(float dt);
  void afterStep();
  // Solver joints made so far (remade ones included).
  uint64_t jointsBuilt() const { return _jointsBuilt; }

  // Collision rules.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture* fixture) override;
  void refilterLayers(int layer1, int layer2);
  void refilterCollider(Collider2D* c);
  void setIgnorePair(Collider2D* a, Collider2D* b, bool ignore);
  bool ignoresPair(uint64_t a, uint64_t b) const;

  // Queries (the flush has run). Each collider is reported once.
  bool acceptsFixture(b2Fixture* f, uint32_t layerMask) const;
  std::vector<RaycastHit2D> raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask);
  std::vector<Collider2D*> overlapShape(const b2Shape& shape, const b2Transform& xf, uint32_t layerMask);
  std::vector<Collider2D*> overlapPoint(Vector2 p, uint32_t layerMask);
  DebugShapes2D debugShapes();

  // The collider last pressed by the pointer.
  Ref<Collider2D> pressed;

  static b2Vec2 toB2(Vector2 v) { return {v.x, v.y}; }
  static Vector2 fromB2(b2Vec2 v) { return {v.x, v.y}; }
  static Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

private:
  void buildCollider(ColliderLink* l);
  void destroyFixtures(ColliderLink* l);
  void takeGround(ColliderLink* l);
  void leaveGround(ColliderLink* l);
  BodyLink* resolveBody(Collider2D* c) const;
  void syncTransforms();
  void buildJoints();
  void preStep(float dt);
  void postStep();
  void writePoses();
  void sleepBodiesAtExactRest();
  static BodyLink* linkOf(b2Body* body);
  // Wakes what was put to sleep at exact rest among the body and those touching it through
  // `fixtures`, before a change the step would not notice (a surface changing).
  void wakeRested(b2Body* body);
  void wakeRestedTouching(b2Body* body, const std::vector<b2Fixture*>& fixtures);

  WorldSettings2D _settings;
  std::unique_ptr<b2World> _world;
  b2Body* _anchor = nullptr;   // world end of joints without a connected body; no shapes, so
                               // that a joint's collision rule never hides the static geometry
  ContactTracker2D _contacts;
  std::vector<BodyLink*> _bodies;
  std::vector<BodyLink*> _restGroup;  // scratch of the exact-rest search
  uint32_t _restVisit = 0;
  std::vector<BodyLink*> _ordered;  // the bodies, parents before children
  bool _orderDirty = false;
  std::vector<ColliderLink*> _colliders;
  std::vector<Ground*> _grounds;
  std::vector<Ground*> _openGrounds;  // grounds with room for another collider
  std::vector<ColliderLink*> _pending;   // colliders to (re)build at the next flush (null: gone)
  std::vector<ColliderLink*> _building;  // the pending list the running flush works through
  std::vector<JointLink*> _joints;
  std::unordered_map<uint64_t, std::unordered_set<uint64_t>> _ignored;
  bool _flushing = false;
  uint64_t _jointsBuilt = 0;
  uint64_t _steps = 0;
  int _readPasses = 0;
  bool _readFlushed = false;  // a flush ran within the open read passes
};

}  // namespace engine::detail
