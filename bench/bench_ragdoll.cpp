// A muscle ragdoll of 12 bodies (11 hinges) and 11 muscles (9 rotation muscles, 2 pinned feet)
// standing for 10,000 steps: through our layer (engine loop, muscles rewriting their joint
// anchors every step) against the same bodies and joints in bare Box2D, whose anchors are
// written straight into the joints. A third run makes our muscles' joints anew every step, as
// the layer did before anchors were written in place. Prints the ratios.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/physics/Rigidbody2D.h"
#include "physics/ragdoll/Muscle2D.h"
#include "physics/ragdoll/MuscleRoot2D.h"

using namespace engine;

namespace {

constexpr int kSteps = 10000;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kLever = 0.25f, kFreeMove = 0.05f;

// The skeleton: each part's parent, place (relative to the parent's origin), box size and mass;
// the hinge sits at the part's origin. Parts 10 and 11 (the feet) are pinned, the others turn.
struct Part {
  const char* name;
  int parent;
  Vector2 at, size;
  float mass;
};
const Part kParts[12] = {
    {"Torso", -1, {0, 2.0f}, {0.4f, 0.7f}, 2.0f},    {"Head", 0, {0, 0.45f}, {0.25f, 0.25f}, 0.5f},
    {"ArmUL", 0, {-0.25f, 0.3f}, {0.1f, 0.35f}, 0.3f}, {"ArmLL", 2, {0, -0.35f}, {0.08f, 0.35f}, 0.2f},
    {"ArmUR", 0, {0.25f, 0.3f}, {0.1f, 0.35f}, 0.3f},  {"ArmLR", 4, {0, -0.35f}, {0.08f, 0.35f}, 0.2f},
    {"ThighL", 0, {-0.12f, -0.4f}, {0.12f, 0.45f}, 0.6f}, {"ShinL", 6, {0, -0.45f}, {0.1f, 0.45f}, 0.4f},
    {"ThighR", 0, {0.12f, -0.4f}, {0.12f, 0.45f}, 0.6f},  {"ShinR", 8, {0, -0.45f}, {0.1f, 0.45f}, 0.4f},
    {"FootL", 7, {0, -0.45f}, {0.2f, 0.08f}, 0.2f},     {"FootR", 9, {0, -0.45f}, {0.2f, 0.08f}, 0.2f},
};
bool pinned(int i) { return i >= 10; }
// The box hangs below the part's origin (the hinge at its top end).
Vector2 boxCentre(int i) { return {0, -kParts[i].size.y * 0.5f}; }

Vector2 worldOf(int i) {
  Vector2 p = kParts[i].at;
  for (int k = kParts[i].parent; k >= 0; k = kParts[k].parent) p += kParts[k].at;
  return p;
}

struct OurRagdoll {
  Engine engine;
  Physics2DModule physics;
  std::vector<Joint2D*> muscleJoints;

  OurRagdoll() {
    Time::setFixedDeltaTime(kStep);
    engine.addModule(&physics);
    SceneManager::createScene("Bench");
    GameObject* ground = GameObject::create("Ground");
    ground->transform()->setPosition(Vector3(0, -0.5f, 0));
    ground->addComponent<BoxCollider2D>()->setSize({20, 1});
    std::vector<GameObject*> objects;
    for (int i = 0; i < 12; ++i) {
      const Part& p = kParts[i];
      GameObject* o = GameObject::create(p.name, p.parent >= 0 ? objects[size_t(p.parent)] : nullptr);
      if (i == 0) o->setActive(false);
      o->transform()->setLocalPosition(Vector3(p.at.x, p.at.y, 0));
      auto* rb = o->addComponent<Rigidbody2D>();
      rb->setUseAutoMass(false);
      rb->setMass(p.mass);
      rb->setSleepMode(RigidbodySleepMode2D::NeverSleep);
      auto* box = o->addComponent<BoxCollider2D>();
      box->setSize(p.size);
      box->setOffset(i == 0 ? Vector2() : boxCentre(i));
      if (i > 0) {
        auto* h = o->addComponent<HingeJoint2D>();
        h->setConnectedBody(objects[size_t(p.parent)]->getComponent<Rigidbody2D>());
        JointAngleLimits2D l;
        l.min = -45;
        l.max = 45;
        h->setLimits(l);
        h->setUseLimits(true);
      }
      if (pinned(i)) {
        auto* pin = o->addComponent<PinMuscle2D>();
        pin->pinTo = PinMuscle2D::PinTo::MUSCLEROOT;
        pin->pinRotation = false;
      } else if (i > 0) {
        o->addComponent<RotationMuscle2D>();
      }
      objects.push_back(o);
    }
    // The root last: it links the muscles of the whole tree when its object becomes active.
    objects[0]->addComponent<MuscleRoot2D>();
    objects[0]->setActive(true);
    engine.step();
    for (GameObject* o : objects)
      for (Joint2D* j : o->getComponents<Joint2D>())
        if (!dynamic_cast<HingeJoint2D*>(j)) muscleJoints.push_back(j);
  }

  void run(int steps, bool remake) {
    int64_t until = physics.stepCount() + steps;
    while (physics.stepCount() < until) {
      // Toggled there and back: the same joint, made anew before the step.
      if (remake)
        for (Joint2D* j : muscleJoints) {
          j->setEnableCollision(!j->enableCollision());
          j->setEnableCollision(!j->enableCollision());
        }
      engine.step();
    }
  }
};

// The same bodies, hinges and muscle joints in bare Box2D. The target pose stands still, so the
// muscles' anchors are the start pose's points, written into the joints every step.
struct DistanceAnchors : b2DistanceJoint {
  using b2DistanceJoint::m_localAnchorA;
  using b2DistanceJoint::m_localAnchorB;
};

struct RawRagdoll {
  b2World world{b2Vec2(0, -9.81f)};
  std::vector<b2Body*> bodies;
  struct Muscle {
    b2DistanceJoint* joint;
    b2Vec2 anchorA, anchorB;
  };
  std::vector<Muscle> muscles;

  RawRagdoll() {
    b2BodyDef gd;
    gd.position.Set(0, -0.5f);
    b2Body* ground = world.CreateBody(&gd);
    b2PolygonShape gbox;
    gbox.SetAsBox(10, 0.5f);
    ground->CreateFixture(&gbox, 0);
    for (int i = 0; i < 12; ++i) {
      const Part& p = kParts[i];
      Vector2 w = worldOf(i);
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.position.Set(w.x, w.y);
      bd.allowSleep = false;
      bd.angularDamping = 0.05f;
      b2Body* b = world.CreateBody(&bd);
      b2PolygonShape box;
      Vector2 c = i == 0 ? Vector2() : boxCentre(i);
      box.SetAsBox(p.size.x * 0.5f, p.size.y * 0.5f, b2Vec2(c.x, c.y), 0);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.density = 1;
      fd.friction = 0.4f;
      b->CreateFixture(&fd);
      b2MassData md;
      b->GetMassData(&md);
      md.I *= p.mass / md.mass;
      md.mass = p.mass;
      b->SetMassData(&md);
      bodies.push_back(b);
      if (i == 0) continue;
      b2Body* parent = bodies[size_t(p.parent)];
      b2RevoluteJointDef hinge;
      hinge.Initialize(parent, b, b2Vec2(w.x, w.y));
      hinge.enableLimit = true;
      hinge.lowerAngle = -45 * b2_pi / 180;
      hinge.upperAngle = 45 * b2_pi / 180;
      world.CreateJoint(&hinge);
      b2DistanceJointDef d;
      if (pinned(i)) {
        // Only pulls the foot onto its place.
        d.Initialize(ground, b, b2Vec2(w.x, w.y), b2Vec2(w.x, w.y));
        d.length = b2_linearSlop;
        d.minLength = 0;
        d.maxLength = b2_linearSlop;
        d.collideConnected = true;
      } else {
        // A rod of the free-move length from the lever's end to its place in the parent.
        b2Vec2 lever(w.x, w.y + kLever);
        d.Initialize(parent, b, lever, lever);
        d.length = d.minLength = d.maxLength = kFreeMove;
        d.collideConnected = true;
      }
      auto* j = static_cast<b2DistanceJoint*>(world.CreateJoint(&d));
      muscles.push_back({j, j->GetLocalAnchorA(), j->GetLocalAnchorB()});
    }
    world.Step(kStep, 32, 16);
  }

  void run(int steps) {
    for (int s = 0; s < steps; ++s) {
      for (Muscle& m : muscles) {
        m.joint->*(&DistanceAnchors::m_localAnchorA) = m.anchorA;
        m.joint->*(&DistanceAnchors::m_localAnchorB) = m.anchorB;
      }
      world.Step(kStep, 32, 16);
    }
  }
};

void BM_OurRagdoll10kSteps(benchmark::State& state) {
  OurRagdoll r;
  for (auto _ : state) r.run(kSteps, false);
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_OurRagdoll10kSteps)->Unit(benchmark::kMillisecond);

void BM_RawBox2DRagdoll10kSteps(benchmark::State& state) {
  RawRagdoll r;
  for (auto _ : state) r.run(kSteps);
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_RawBox2DRagdoll10kSteps)->Unit(benchmark::kMillisecond);

void BM_OurRagdoll10kStepsRemakingMuscleJoints(benchmark::State& state) {
  OurRagdoll r;
  for (auto _ : state) r.run(kSteps, true);
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_OurRagdoll10kStepsRemakingMuscleJoints)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

void printRatio(const RatioReporter& r, const char* a, const char* b, const char* what) {
  auto x = r.times.find(a), y = r.times.find(b);
  if (x == r.times.end() || y == r.times.end() || y->second <= 0) return;
  std::printf("%s = %.3f (%.1f vs %.1f ms of CPU per 10,000 steps)\n", what, x->second / y->second, x->second, y->second);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatio(reporter, "BM_OurRagdoll10kSteps", "BM_RawBox2DRagdoll10kSteps", "ragdoll, our layer / bare Box2D");
  printRatio(reporter, "BM_OurRagdoll10kStepsRemakingMuscleJoints", "BM_OurRagdoll10kSteps",
             "ragdoll, muscle joints remade / written in place");
  benchmark::Shutdown();
  return 0;
}
