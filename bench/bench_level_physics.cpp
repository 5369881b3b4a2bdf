// One physics frame of a level: the pet bouncing, 60 obstacles (platforms, springs, breakable
// and dynamic platforms, spikes) and the goal rope, against the same bodies, colliders and
// joints stepped by the engine layer alone. Prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "gameplay/core/GameManagerBase.h"
#include "physics/character/CharacterMain.h"
#include "physics/obstacles/Platform.h"
#include "physics/obstacles/PlatformBreakable.h"
#include "physics/obstacles/PlatformDynamic.h"
#include "physics/obstacles/Spikes.h"
#include "physics/obstacles/Spring.h"
#include "physics/rope/Rigidbody2DStateCuttableRope.h"
#include "physics/rope/Rope.h"
#include "physics/rope/RopeBuilder.h"
#include "physics/rope/RopeSegment.h"

using namespace engine;

namespace {

// Builds one scene in two variants, chosen by a flag, and times engine.step() on each. The Level
// constructor does the whole setup in order: module, scene, camera, ground, obstacles, pet and
// rope, then it turns sleeping off and runs the warm-up, so the timed loops hold nothing but
// steps. Bodies and colliders are laid out alike in both variants, and the game's components are
// added on top when the flag is set. RatioReporter keeps the CPU time of each benchmark by name
// while the usual table prints, and main divides one time by the other.
constexpr int kObstacles = 60;
constexpr int kWarmUp = 60;

// The level, with or without the game's behaviours on its bodies.
struct Level {
  Engine engine;
  Physics2DModule physics;
  // Set once by the constructor and read by box, makePet and makeGoalRope. A shape or body added
  // for one value of the flag but not for the other would skew the ratio.
  bool game;

  explicit Level(bool withGame) : game(withGame) {
    Time::setFixedDeltaTime(1.0f / 60.0f);  // one physics step per frame
    engine.addModule(&physics);
    SceneManager::createScene("Level");
    GameObject* cam = GameObject::create("Camera");
    cam->transform()->setPosition(Vector3(0, 0, 10));
    cam->addComponent<Camera>();
    if (game) GameObject::create("Game")->addComponent<GameManagerBase>()->inGame = true;

    box("Ground", {0, -4}, {40, 1}, [](GameObject* o) { o->addComponent<Platform>(); });
    for (int i = 0; i < kObstacles; ++i) {
      // Five rows of twelve, x from -16.5 to 16.5 and y from -1 to 9. For i = 29 the column is 5
      // and the row 2, so x = 5 * 3 - 16.5 = -1.5 and y = 2 * 2.5 - 1 = 4.
      Vector2 at(float(i % 12) * 3.0f - 16.5f, float(i / 12) * 2.5f - 1.0f);
      // Ten obstacles fall to each remainder, which gives 20 platforms and 10 of each other kind.
      // Twelve columns is a multiple of six, so a column holds the same kind in every row.
      switch (i % 6) {
        case 0:
        case 1:
          box("Platform", at, {2, 0.3f}, [](GameObject* o) { o->addComponent<Platform>(); });
          break;
        case 2:
          box("Spring", at, {1, 0.3f}, [](GameObject* o) { o->addComponent<Spring>(); });
          break;
        case 3:
          box("Spikes", at, {1, 0.3f}, [](GameObject* o) { o->addComponent<Spikes>(); });
          break;
        case 4:
          box("Breakable", at, {2, 0.3f}, [](GameObject* o) {
            auto* p = o->addComponent<PlatformBreakable>();
            // The frames are child objects of the platform, made inside the decorator, so the
            // bodies-only level doesn't have them.
            for (int f = 0; f < 3; ++f) p->frames.emplace_back(GameObject::create("Frame", o));
          });
          break;
        default: {
          // A plank on a hinge that tips when hit.
          GameObject* o = box("Plank", at, {2, 0.2f}, nullptr);
          auto* rb = o->addComponent<Rigidbody2D>();
          // No connected body is set and the anchor is the plank's own position, so the plank
          // turns about its centre at a fixed point of the world.
          o->addComponent<HingeJoint2D>()->setConnectedAnchor(at);
          if (game) {
            // Since C++17 the right side of an assignment is evaluated first, so Rigidbody2DState
            // is on the object before PlatformDynamic is added.
            o->addComponent<PlatformDynamic>()->rigidbody2dState = o->addComponent<Rigidbody2DState>();
          }
          (void)rb;
        }
      }
    }
    // The pet and the rope must exist before the sleep mode is set below, because that loop
    // reaches only the bodies present when it runs.
    makePet();
    makeGoalRope();
    // Nothing sleeps, so both worlds simulate the same bodies every step.
    for (Rigidbody2D* rb : findObjectsOfType<Rigidbody2D>(true)) rb->setSleepMode(RigidbodySleepMode2D::NeverSleep);
    for (int i = 0; i < kWarmUp; ++i) engine.step();
  }

  // Places an object with a box collider in both variants and calls decorate only in the game. It
  // adds no Rigidbody2D, so a caller that wants a moving body adds one to the returned object, as
  // the plank does.
  template <class F>
  GameObject* box(const char* name, Vector2 at, Vector2 size, F decorate) {
    GameObject* o = GameObject::create(name);
    o->transform()->setPosition(Vector3(at.x, at.y, 0));
    o->addComponent<BoxCollider2D>()->setSize(size);
    // A plain if would not compile when nullptr is passed, since nullptr can't be called. The
    // constexpr test drops the call from that instantiation.
    if constexpr (!std::is_same_v<F, std::nullptr_t>)
      if (game) decorate(o);
    return o;
  }

  // The pet starts at y = -2, above the ground, whose top is at -4 + 0.5 = -3.5. Body and collider
  // are made before the early return, so both variants simulate them; the marker objects and
  // CharacterMain belong to the game alone.
  void makePet() {
    GameObject* o = GameObject::create("Pet");
    o->transform()->setPosition(Vector3(0, -2, 0));
    auto* body = o->addComponent<Rigidbody2D>();
    body->setFreezeRotation(true);
    o->addComponent<CircleCollider2D>();
    if (!game) return;
    GameObject* center = GameObject::create("Center", o);
    GameObject* head = GameObject::create("Head", o);
    head->transform()->setLocalPosition(Vector3(0, 0.4f, 0));
    // A child of Center, not of the pet itself. Center keeps its default local position, and this
    // marker sits 0.2 to the right of it.
    GameObject* side = GameObject::create("SideLimit", center);
    side->transform()->setLocalPosition(Vector3(0.2f, 0, 0));
    auto* pet = o->addComponent<CharacterMain>();
    pet->center = Ref<Transform>(center->transform());
    pet->upLimit = Ref<Transform>(head->transform());
    pet->sidehitLimit = Ref<Transform>(side->transform());
  }

  // Twelve links between two posts: built by the rope in the game, by hand without it.
  void makeGoalRope() {
    GameObject* a = GameObject::create("PostA");
    a->transform()->setPosition(Vector3(-6, 6, 0));
    auto* from = a->addComponent<Rigidbody2D>();
    from->setBodyType(RigidbodyType2D::Static);
    GameObject* b = GameObject::create("PostB");
    b->transform()->setPosition(Vector3(6, 6, 0));
    auto* to = b->addComponent<Rigidbody2D>();
    to->setBodyType(RigidbodyType2D::Static);
    GameObject* link = GameObject::create("Link");
    // Inactive because this object is the pattern handed to CreateRope, not a link of the chain.
    link->setActive(false);
    link->addComponent<Rigidbody2D>();
    auto* c = link->addComponent<BoxCollider2D>();
    c->setSize({1, 0.1f});
    // Moves the box half its length to the right, so the object's origin lies at the left end of
    // the link, where its hinge is.
    c->setOffset({0.5f, 0});
    link->addComponent<HingeJoint2D>();
    if (game) {
      link->addComponent<RopeSegment>();
      Rope* rope = RopeBuilder::CreateRope("goal", Rope::staticType(), {Ref<GameObject>(link)}, {-6, 6}, from, {6, 6}, to);
      rope->maxCutCount = 1;
      rope->gameObject()->addComponent<Rigidbody2DStateCuttableRope>();
      return;
    }
    // Each link hangs on the one before it, and the first on PostA. Link i starts at x = -6 + i
    // and its box reaches to -5 + i, where the next link begins.
    Rigidbody2D* prev = from;
    for (int i = 0; i < 12; ++i) {
      GameObject* l = GameObject::create("Link");
      l->transform()->setPosition(Vector3(-6.0f + float(i), 6, 0));
      auto* rb = l->addComponent<Rigidbody2D>();
      auto* lc = l->addComponent<BoxCollider2D>();
      lc->setSize({1, 0.1f});
      lc->setOffset({0.5f, 0});
      l->addComponent<HingeJoint2D>()->setConnectedBody(prev);
      // The last link starts at x = 5, so a second hinge with its anchor 1 unit along reaches
      // PostB at x = 6. That makes 13 hinges for 12 links.
      if (i == 11) {
        auto* end = l->addComponent<HingeJoint2D>();
        end->setConnectedBody(to);
        end->setAnchor({1, 0});
      }
      prev = rb;
    }
  }
};

// The level is built before the loop, so construction and warm-up aren't timed. The library may
// call this function several times while it looks for an iteration count, and each call starts
// from a new level.
void BM_LevelStepWithGame(benchmark::State& state) {
  Level level(true);
  for (auto _ : state) level.engine.step();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelStepWithGame)->Unit(benchmark::kMicrosecond);

void BM_LevelStepBodiesOnly(benchmark::State& state) {
  Level level(false);
  for (auto _ : state) level.engine.step();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelStepBodiesOnly)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> times;
  // Skips aggregate rows such as mean and median. With repetitions, a later run of the same name
  // overwrites the earlier one. The time is per iteration in the benchmark's own unit, here
  // microseconds, and the base call still prints the table.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The keys are the function names given to BENCHMARK, so renaming one there means renaming it
  // here. If a filter leaves one out, the ratio line is not printed.
  auto a = reporter.times.find("BM_LevelStepWithGame"), b = reporter.times.find("BM_LevelStepBodiesOnly");
  if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
    std::printf("level frame: with the game / engine bodies only = %.3f (%.1f vs %.1f us of CPU)\n", a->second / b->second,
                a->second, b->second);
  benchmark::Shutdown();
  return 0;
}
