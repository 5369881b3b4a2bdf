#include "Fixture.h"

#include <algorithm>

#include "engine/core/Ref.h"
#include "engine/core/Routines.h"
#include "engine/core/Scheduler.h"
#include "engine/reflect/Registry.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::Recorder;
using enginetest::journal;
using Lines = std::vector<std::string>;

namespace {
// With an active object, awake and onEnable have already run when this returns; under an inactive
// parent they wait.
Recorder* make(const std::string& name, GameObject* parent = nullptr) {
  return GameObject::create(name, parent)->addComponent<Recorder>();
}
}  // namespace

TEST_F(EngineTest, OneBehaviourThroughItsLife) {
  Recorder* a = make("A");
  EXPECT_EQ(journalOf("A"), (Lines{"awake", "onEnable"}));
  journal().clear();
  frames(2);  // frame 1 has no physics step (1/60 < 0.02), frame 2 has one
  EXPECT_EQ(journalOf("A"), (Lines{"start", "update", "lateUpdate", "fixedUpdate", "update", "lateUpdate"}));
  journal().clear();
  // The frame run while disabled adds no lines, but its time still counts towards physics: after
  // four frames 4/60 s has passed, so frame 4 brings the step due at 0.06 s. Enabling again does
  // not repeat start, and the destroy waits until that frame's callbacks are done.
  a->setEnabled(false);
  frames(1);
  a->setEnabled(true);
  Object::destroy(a->gameObject());
  frames(1);
  EXPECT_EQ(journalOf("A"),
            (Lines{"onDisable", "onEnable", "fixedUpdate", "update", "lateUpdate", "onDisable", "onDestroy"}));
}

TEST_F(EngineTest, CallbackOrderTable) {
  struct Case {
    const char* what;
    std::function<void()> act;  // runs before one frame
    Lines expected;             // the whole journal of that frame
  };
  Case cases[] = {
      {"inactive object wakes only when activated",
       [] {
         GameObject* g = GameObject::create("I");
         g->setActive(false);
         g->addComponent<Recorder>();
         g->setActive(true);
       },
       {"I:awake", "I:onEnable", "I:start", "I:update", "I:lateUpdate"}},
      {"disabled behaviour wakes but neither enables nor starts",
       [] {
         GameObject* g = GameObject::create("D");
         g->setActive(false);
         g->addComponent<Recorder>()->setEnabled(false);
         g->setActive(true);
       },
       {"D:awake"}},
      {"parents before children, file order of siblings",
       [] {
         GameObject* p = GameObject::create("P");
         p->setActive(false);
         p->addComponent<Recorder>();
         // Neither child wakes here, because the parent is inactive. The activation below goes top
         // down, and each object finishes awake and onEnable before the next begins.
         make("C1", p);
         make("C2", p);
         p->setActive(true);
       },
       {"P:awake", "P:onEnable", "C1:awake", "C1:onEnable", "C2:awake", "C2:onEnable", "P:start", "C1:start",
        "C2:start", "P:update", "C1:update", "C2:update", "P:lateUpdate", "C1:lateUpdate", "C2:lateUpdate"}},
      {"object made in an update starts before lateUpdate and updates next frame",
       [] {
         // The counter lets only the first update make N. N wakes inside make, in the middle of
         // M's update, and gets its start before the lateUpdate pass.
         make("M")->onUpdate = [](Recorder* r) {
           if (r->counter++ == 0) make("N");
         };
       },
       {"M:awake", "M:onEnable", "M:start", "M:update", "N:awake", "N:onEnable", "N:start", "M:lateUpdate",
        "N:lateUpdate"}},
      {"destroyImmediate in an update skips the victim's update",
       [] {
         Recorder* killer = make("K");
         Recorder* victim = make("V");
         // A Ref reads as null once its object is destroyed, so a later update of the killer would
         // not touch a dangling pointer.
         Ref<Recorder> v(victim);
         killer->onUpdate = [v](Recorder*) { Object::destroyImmediate(v.get() ? v->gameObject() : nullptr); };
       },
       {"K:awake", "K:onEnable", "V:awake", "V:onEnable", "K:start", "V:start", "K:update", "V:onDisable",
        "V:onDestroy", "K:lateUpdate"}},
      {"deferred destroy in an update still lets the victim finish the frame",
       [] {
         Recorder* killer = make("K");
         Ref<Recorder> v(make("V"));
         killer->onUpdate = [v](Recorder*) { Object::destroy(v.get() ? v->gameObject() : nullptr); };
       },
       {"K:awake", "K:onEnable", "V:awake", "V:onEnable", "K:start", "V:start", "K:update", "V:update",
        "K:lateUpdate", "V:lateUpdate", "V:onDisable", "V:onDestroy"}},
  };
  Time::setFixedDeltaTime(100);  // no physics steps: this table is about the frame callbacks
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The old scene is unloaded and a frame run before the journal is cleared, so callbacks of the
    // previous row's objects stay out of this row's comparison.
    SceneManager::unloadAll();
    frames(1);
    scene = SceneManager::createScene("Case");
    journal().clear();
    c.act();
    frames(1);
    EXPECT_EQ(journal(), c.expected);
  }
}

namespace {
// Writes down the phases the frame loop drives it through.
class RecordingModule : public EngineModule {
public:
  void beginFrame() override { journal().push_back("module beginFrame"); }
  void physicsStep(float) override { journal().push_back("module physicsStep"); }
  void render() override { journal().push_back("module render"); }
  void endFrame() override { journal().push_back("module endFrame"); }
};

// Started between frames, it resumes in the next frame's routines step, after the updates. The
// second wait ends in that same frame, after render.
Routine waitingOneFrame() {
  co_await WaitFrames{1};
  journal().push_back("routine");
  co_await WaitEndOfFrame{};
  journal().push_back("end-of-frame routine");
}

// The steps of `expected` whose move alone gives `actual` (both of two swapped neighbours), each
// with where it ran and where it belongs.
std::string movedSteps(const Lines& expected, const Lines& actual) {
  // Works on a copy of the list. A step that is absent erases nothing, so a step that never ran is
  // found as well.
  auto without = [](Lines lines, const std::string& step) {
    std::erase(lines, step);
    return lines;
  };
  auto where = [](const Lines& lines, const std::string& step) {
    auto at = std::find(lines.begin(), lines.end(), step);
    if (at == lines.end()) return std::string("not at all");
    return at == lines.begin() ? std::string("first") : "after " + *(at - 1);
  };
  // With expected A B C D and actual A C D B, only removing B leaves both as A C D, so B is
  // reported as run after D with its place after A. If no single removal makes the lists equal,
  // the general message is returned.
  std::string moved;
  for (const std::string& step : expected)
    if (without(expected, step) == without(actual, step))
      moved += "\"" + step + "\" moved: it ran " + where(actual, step) + ", its place is " + where(expected, step) + "\n";
  return moved.empty() ? std::string("more than one step moved") : moved;
}
}  // namespace

// One frame runs its steps in the order Engine.h documents: the fixed step (every fixedUpdate,
// then the modules' physics step), every update, routines, delayed calls, every lateUpdate, the
// modules' render, routines waiting for the end of the frame.
TEST_F(EngineTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
  RecordingModule module;
  // The engine is given a pointer to this local, so removeModule has to come before the test
  // returns.
  engine_->addModule(&module);
  Recorder* r = make("R");
  frames(1);  // started; the next frame brings the first 0.02 s physics step
  r->startCoroutine(waitingOneFrame());
  // A delay of 0 does not call at once: the call waits for the next frame, after the journal is
  // cleared below.
  engine_->scheduler().schedule(r, "", [] { journal().push_back("delayed call"); }, 0);
  journal().clear();
  frames(1);
  engine_->removeModule(&module);
  const Lines expected = {"module beginFrame", "R:fixedUpdate", "module physicsStep", "R:update",
                          "routine", "delayed call", "R:lateUpdate", "module render",
                          "end-of-frame routine", "module endFrame"};
  // gtest evaluates the message only when the comparison fails, so movedSteps is not run on equal
  // lists, where it would report every step as moved.
  EXPECT_EQ(journal(), expected) << movedSteps(expected, journal());
}

TEST_F(EngineTest, DeactivatingAParentDisablesChildrenAndStopsTheirUpdates) {
  Time::setFixedDeltaTime(100);
  Recorder* p = make("P");
  make("C", p->gameObject());
  // Lets start run now. It happens once, so the reactivation below brings only onEnable before the
  // updates.
  frames(1);
  journal().clear();
  p->gameObject()->setActive(false);
  EXPECT_EQ(journal(), (Lines{"P:onDisable", "C:onDisable"}));
  EXPECT_FALSE(p->gameObject()->child(0)->activeInHierarchy());
  journal().clear();
  frames(2);
  EXPECT_TRUE(journal().empty());
  p->gameObject()->setActive(true);
  frames(1);
  EXPECT_EQ(journal(), (Lines{"P:onEnable", "C:onEnable", "P:update", "C:update", "P:lateUpdate", "C:lateUpdate"}));
}

TEST_F(EngineTest, DestroyedObjectsTestAbsentThroughHandles) {
  Recorder* p = make("P");
  Recorder* c = make("C", p->gameObject());
  // One handle to the parent and one to a component of its child: destroying the parent must empty
  // both.
  Ref<GameObject> parent(p->gameObject());
  Ref<Recorder> child(c);
  Object::destroy(p->gameObject());
  EXPECT_TRUE(parent);  // deferred: still there until the end of the frame
  frames(1);
  EXPECT_FALSE(parent);
  EXPECT_FALSE(child);
  EXPECT_EQ(child.get(), nullptr);
  EXPECT_EQ(scene->rootCount(), 0u);
  EXPECT_EQ(journalOf("C").back(), "onDestroy");
}

namespace {
// A component that is no behaviour, and a behaviour two classes below Behaviour.
class Plain : public Component {
  TW_CLASS(Plain, Component)
};
class DeepRecorder : public Recorder {
  TW_CLASS(DeepRecorder, Recorder)
};
// Removes its victim, a component of its own object, when disabled.
class Remover : public Recorder {
  TW_CLASS(Remover, Recorder)
public:
  void onDisable() override {
    journal().push_back(name() + ":remover onDisable");
    Object::destroyImmediate(victim.get());
  }
  Ref<Component> victim;
};
}  // namespace

TW_REGISTER(Plain) {}
TW_REGISTER(DeepRecorder) {}
TW_REGISTER(Remover) {}

// Tearing a hierarchy down: every active one is disabled first, parents before children, then
// every one that woke is destroyed in the same order; components that are no behaviours, ones
// that never woke and ones removed by an earlier callback get nothing.
TEST_F(EngineTest, DestroyingAHierarchyTable) {
  struct Case {
    const char* what;
    std::function<GameObject*()> build;  // the root to destroy
    Lines expected;                      // the journal of the destroying frame
  };
  Case cases[] = {
      {"nested children, siblings in order, a plain component between behaviours",
       [] {
         GameObject* p = GameObject::create("P");
         p->addComponent<Plain>();
         p->addComponent<Recorder>();
         GameObject* c1 = GameObject::create("C1", p);
         c1->addComponent<DeepRecorder>();
         make("G", c1);
         make("C2", p);
         return p;
       },
       {"P:onDisable", "C1:onDisable", "G:onDisable", "C2:onDisable", "P:onDestroy", "C1:onDestroy", "G:onDestroy",
        "C2:onDestroy"}},
      {"an inactive child that woke is destroyed without a disable; one that never woke gets nothing",
       [] {
         GameObject* p = make("P")->gameObject();
         make("Woke", p)->gameObject()->setActive(false);
         GameObject* asleep = GameObject::create("Asleep", p);
         asleep->setActive(false);
         asleep->addComponent<Recorder>();
         make("On", p);
         return p;
       },
       {"P:onDisable", "On:onDisable", "P:onDestroy", "Woke:onDestroy", "On:onDestroy"}},
      {"a behaviour's onDisable removing the next behaviour of its object",
       [] {
         GameObject* r = GameObject::create("R");
         Remover* remover = r->addComponent<Remover>();
         remover->victim = r->addComponent<Recorder>();
         r->addComponent<Plain>();
         return r;
       },
       {"R:remover onDisable", "R:onDisable", "R:onDestroy", "R:onDestroy"}},
  };
  Time::setFixedDeltaTime(100);
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    SceneManager::unloadAll();
    frames(1);
    scene = SceneManager::createScene("Case");
    GameObject* root = c.build();
    frames(1);
    Ref<GameObject> kept(root);
    journal().clear();
    Object::destroyImmediate(root);
    EXPECT_FALSE(kept);
    EXPECT_EQ(journal(), c.expected);
  }
}

// The lifecycle tells behaviours from other components through the registry's type chain; it
// must give what a dynamic_cast gives, for behaviours at any depth.
TEST_F(EngineTest, BehaviourOfMatchesADynamicCast) {
  GameObject* g = GameObject::create("G");
  Component* components[] = {g->transform(), g->addComponent<Plain>(), g->addComponent<Recorder>(),
                             g->addComponent<DeepRecorder>()};
  for (Component* c : components) {
    SCOPED_TRACE(c->type().name());
    EXPECT_EQ(Behaviour::of(c), dynamic_cast<Behaviour*>(c));
  }
  EXPECT_EQ(Behaviour::of(nullptr), nullptr);
}

TEST_F(EngineTest, RemovingAComponentKeepsTheObject) {
  Recorder* r = make("R");
  GameObject* g = r->gameObject();
  Ref<Recorder> ref(r);
  Object::destroy(r);
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(g->getComponent<Recorder>(), nullptr);
  EXPECT_EQ(g->components().size(), 1u);  // the transform stays
  Object::destroy(g->transform());
  frames(1);
  EXPECT_NE(g->transform(), nullptr);
}

TEST_F(EngineTest, PhysicsStepsFollowScaledTime) {
  struct Case {
    float timeScale;
    int frames;
    int steps;
  };
  // 60 frames of 1/60 s: 1 s of game time at scale 1 is 50 steps of 0.02 s.
  Case cases[] = {{1.0f, 60, 50}, {0.5f, 60, 25}, {0.0f, 60, 0}, {2.0f, 3, 5}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.timeScale);
    SceneManager::unloadAll();
    frames(1);
    scene = SceneManager::createScene("Case");
    // Set after the warm-up frame, so only the counted frames use this row's scale. At scale 2, 3
    // frames give 3 * 2 / 60 = 0.1 s, which is 5 steps; at 0.5, 60 frames give 0.5 s, which is 25.
    Time::setTimeScale(c.timeScale);
    make("F");
    journal().clear();
    frames(c.frames);
    int steps = 0;
    for (auto& e : journalOf("F")) steps += e == "fixedUpdate";
    EXPECT_EQ(steps, c.steps);
  }
  // The scale is a global setting; without this the last row's 2 would stay in force.
  Time::setTimeScale(1);
}

TEST_F(EngineTest, ReparentingKeepsWorldPoseOrLocalValues) {
  GameObject* a = GameObject::create("A");
  a->transform()->setPosition({10, 0, 0});
  a->transform()->setLocalScale({2, 2, 2});
  GameObject* b = GameObject::create("B");
  b->transform()->setPosition({3, 4, 0});
  // Keeps the world pose, so the local position is worked back through A: (3 - 10) / 2 = -3.5 and
  // 4 / 2 = 2.
  b->setParent(a, true);
  EXPECT_TRUE(Vector3::approximately(b->transform()->position(), {3, 4, 0}, 1e-4f));
  EXPECT_TRUE(Vector3::approximately(b->transform()->localPosition(), {-3.5f, 2, 0}, 1e-4f));
  GameObject* c = GameObject::create("C");
  c->transform()->setLocalPosition({1, 0, 0});
  // Keeps the local values, so C moves in the world to 10 + 2 * 1 = 12.
  c->setParent(a, false);
  EXPECT_TRUE(Vector3::approximately(c->transform()->position(), {12, 0, 0}, 1e-4f));
  EXPECT_EQ(a->childCount(), 2u);
  c->setSiblingIndex(0);
  EXPECT_EQ(a->child(0), c);
  a->setParent(c);  // a cycle is refused
  EXPECT_EQ(a->parent(), nullptr);
}

// Marking that skipped a child whose pose was already out of date would pass the first check and
// lose the second move, because nothing reads the child's pose between the two.
TEST_F(EngineTest, HasChangedFollowsEveryAncestorMove) {
  GameObject* p = GameObject::create("P");
  GameObject* c = GameObject::create("C", p);
  p->transform()->setHasChanged(false);
  c->transform()->setHasChanged(false);
  p->transform()->setPosition({1, 0, 0});
  EXPECT_TRUE(c->transform()->hasChanged());
  // Cleared without reading the pose in between: the next move must still mark it.
  c->transform()->setHasChanged(false);
  p->transform()->setPosition({2, 0, 0});
  EXPECT_TRUE(c->transform()->hasChanged());
  EXPECT_TRUE(Vector3::approximately(c->transform()->position(), {2, 0, 0}, 1e-5f));
}
