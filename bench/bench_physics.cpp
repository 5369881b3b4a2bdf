// The 2D physics layer against bare Box2D: the same world of 500 bodies and 200 joints
// stepped through Physics2DModule and through b2World directly; then 50 joints remade every
// step (our joints rewrite their anchors, Box2D destroys and creates them). Prints the ratios.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

// Lays out one pile of bodies twice, as engine components in OurWorld and as plain Box2D objects
// in RawWorld, and times a step of each. Both take positions and shapes from xOf, yOf and isBox
// and tie the same pairs of bodies, so a change to one world has to be made in the other as well.
// Both constructors settle the pile before timing begins. A second pair of benchmarks also changes
// the first kRemade joints before every step. The reporter collects CPU times by name, and main
// prints one ratio for each pair.
constexpr int kColumns = 25, kRows = 20;  // 500 bodies
constexpr int kJoints = 200;              // each ties a body to the one above it
constexpr int kRemade = 50;               // joints remade every step in the second pair
constexpr float kStep = 0.02f;
constexpr int kWarmUp = 100;              // steps before timing, to let the pile settle

// Columns stand 1.5 apart, from -18.75 to 17.25, and rows 1.2 apart, from 1 to 23.8. Body 27 is in
// column 2 and row 1, so it sits at (3 - 18.75, 1 + 1.2) = (-15.75, 2.2).
float xOf(int i) { return float(i % kColumns) * 1.5f - kColumns * 0.75f; }
float yOf(int i) { return 1.0f + float(i / kColumns) * 1.2f; }
// With an odd number of columns, the body above i, which is i + 25, has the other parity, so boxes
// and circles alternate upwards as well as sideways.
bool isBox(int i) { return i % 2 == 0; }

struct OurWorld {
  Engine engine;
  Physics2DModule physics;
  std::vector<Rigidbody2D*> bodies;
  std::vector<AnchoredJoint2D*> joints;

  OurWorld() {
    engine.addModule(&physics);
    SceneManager::createScene("Bench");
    GameObject* ground = GameObject::create("Ground");
    ground->transform()->setPosition(Vector3(0, -1, 0));
    ground->addComponent<BoxCollider2D>()->setSize({200, 2});
    for (int i = 0; i < kColumns * kRows; ++i) {
      GameObject* o = GameObject::create("Body");
      o->transform()->setPosition(Vector3(xOf(i), yOf(i), 0));
      auto* rb = o->addComponent<Rigidbody2D>();
      rb->setSleepMode(RigidbodySleepMode2D::NeverSleep);
      if (isBox(i)) o->addComponent<BoxCollider2D>()->setSize({0.5f, 0.5f});
      else o->addComponent<CircleCollider2D>()->setRadius(0.3f);
      bodies.push_back(rb);
    }
    // Joint i ties body i to body i + 25, so 200 joints link the lowest nine rows. The index stays
    // in range only while kJoints is at most kColumns * (kRows - 1), here 475.
    for (int i = 0; i < kJoints; ++i) {
      Rigidbody2D* below = bodies[size_t(i)];
      Rigidbody2D* above = bodies[size_t(i + kColumns)];
      AnchoredJoint2D* j;
      if (i % 2 == 0) j = above->gameObject()->addComponent<HingeJoint2D>();
      else j = above->gameObject()->addComponent<DistanceJoint2D>();
      j->setConnectedBody(below);
      // Half of the 1.2 row spacing, so the anchor lies midway between the two bodies in their
      // starting pose.
      j->setAnchor({0, -0.6f});
      joints.push_back(j);
    }
    // Steps the module directly and not through engine.step(), so the engine's frame loop stays
    // out of the comparison with b2World::Step.
    for (int i = 0; i < kWarmUp; ++i) physics.physicsStep(kStep);
  }
};

struct RawWorld {
  b2World world{b2Vec2(0, -9.81f)};
  std::vector<b2Body*> bodies;
  std::vector<b2Joint*> joints;

  RawWorld() {
    b2BodyDef gd;
    gd.position.Set(0, -1);
    b2Body* ground = world.CreateBody(&gd);
    b2PolygonShape groundBox;
    // SetAsBox takes half sizes: 100 by 1 here is the 200 by 2 ground of OurWorld, and 0.25 below
    // is its 0.5 box.
    groundBox.SetAsBox(100, 1);
    ground->CreateFixture(&groundBox, 0);
    for (int i = 0; i < kColumns * kRows; ++i) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.position.Set(xOf(i), yOf(i));
      bd.allowSleep = false;
      bd.angularDamping = 0.05f;
      b2Body* b = world.CreateBody(&bd);
      b2FixtureDef fd;
      b2PolygonShape box;
      b2CircleShape circle;
      box.SetAsBox(0.25f, 0.25f);
      circle.m_radius = 0.3f;
      // The cast gives both branches a common type, as pointers to two different shape classes
      // have none. CreateFixture copies the shape, so these locals may go out of scope afterwards.
      fd.shape = isBox(i) ? static_cast<b2Shape*>(&box) : &circle;
      fd.density = 1;
      fd.friction = 0.4f;
      b->CreateFixture(&fd);
      // Mass 1 with the shape's inertia scaled to it, as the layer does by default.
      b2MassData md;
      b->GetMassData(&md);
      // Must come before the mass is overwritten, because it divides by the old one. A 0.5 by 0.5
      // box of density 1 has mass 0.25, so its inertia is multiplied by 4.
      md.I *= 1.0f / md.mass;
      md.mass = 1;
      // Has to follow CreateFixture, which recomputes the mass from the fixtures when the density
      // is above zero and would undo these values.
      b->SetMassData(&md);
      bodies.push_back(b);
    }
    for (int i = 0; i < kJoints; ++i) joints.push_back(makeJoint(i, 0.0f));
    // 32 velocity and 16 position iterations. The timed loops pass the same counts, so the warm-up
    // and the measurement solve alike.
    for (int i = 0; i < kWarmUp; ++i) world.Step(kStep, 32, 16);
  }

  // Used for the first build and for every remake. The anchor is taken from the upper body's
  // current pose, and Initialize turns it into local points on both bodies, so a new joint starts
  // with its anchors together wherever the pile has moved. Even joints are hinges and odd ones
  // distance joints, as in OurWorld.
  b2Joint* makeJoint(int i, float wiggle) {
    b2Body* below = bodies[size_t(i)];
    b2Body* above = bodies[size_t(i + kColumns)];
    b2Vec2 anchor = above->GetWorldPoint(b2Vec2(wiggle, -0.6f));
    if (i % 2 == 0) {
      b2RevoluteJointDef def;
      def.Initialize(below, above, anchor);
      return world.CreateJoint(&def);
    }
    b2DistanceJointDef def;
    def.Initialize(below, above, anchor, anchor);
    return world.CreateJoint(&def);
  }
};

void BM_OurLayerStep(benchmark::State& state) {
  OurWorld w;
  for (auto _ : state) w.physics.physicsStep(kStep);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OurLayerStep)->Unit(benchmark::kMicrosecond);

void BM_RawBox2DStep(benchmark::State& state) {
  RawWorld w;
  for (auto _ : state) w.world.Step(kStep, 32, 16);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawBox2DStep)->Unit(benchmark::kMicrosecond);

void BM_OurLayerStepRemaking50Joints(benchmark::State& state) {
  OurWorld w;
  int n = 0;
  for (auto _ : state) {
    // Alternates 0.001, 0, 0.001 and so on. The joints were built with 0, so from the first step
    // on each setAnchor call brings a value different from the last.
    float wiggle = (++n % 2) ? 0.001f : 0.0f;
    for (int i = 0; i < kRemade; ++i) w.joints[size_t(i)]->setAnchor({wiggle, -0.6f});
    w.physics.physicsStep(kStep);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OurLayerStepRemaking50Joints)->Unit(benchmark::kMicrosecond);

void BM_RawBox2DStepRemaking50Joints(benchmark::State& state) {
  RawWorld w;
  int n = 0;
  for (auto _ : state) {
    float wiggle = (++n % 2) ? 0.001f : 0.0f;
    for (int i = 0; i < kRemade; ++i) {
      // The destroyed joint's pointer is dead at once, so the next line must refill the same slot.
      // Otherwise a later iteration would destroy a freed joint.
      w.world.DestroyJoint(w.joints[size_t(i)]);
      w.joints[size_t(i)] = w.makeJoint(i, wiggle);
    }
    w.world.Step(kStep, 32, 16);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawBox2DStepRemaking50Joints)->Unit(benchmark::kMicrosecond);

// Keeps the CPU times (steadier than wall time on a busy machine) to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    // Only plain iteration runs are kept, not the aggregates that repetitions add.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

// Prints nothing if either benchmark was filtered out or the divisor isn't positive. Times of 90
// and 60 us print 1.500, so a value above 1 means the layer costs more than Box2D alone.
void printRatio(const RatioReporter& r, const char* ours, const char* raw, const char* what) {
  auto a = r.times.find(ours), b = r.times.find(raw);
  if (a == r.times.end() || b == r.times.end() || b->second <= 0) return;
  std::printf("%s: our layer / bare Box2D = %.3f (%.1f vs %.1f us of CPU per step)\n", what, a->second / b->second, a->second,
              b->second);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it knows from argv, so whatever is left is a mistake and ends the
  // program before anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatio(reporter, "BM_OurLayerStep", "BM_RawBox2DStep", "500 bodies, 200 joints");
  printRatio(reporter, "BM_OurLayerStepRemaking50Joints", "BM_RawBox2DStepRemaking50Joints", "the same, 50 joints remade per step");
  benchmark::Shutdown();
  return 0;
}
