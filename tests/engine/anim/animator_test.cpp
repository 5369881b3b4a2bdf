// The Animator: controllers, parameters, transitions, events and rebinding.
#include "AnimFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneBuilder.h"

using namespace engine;
using animtest::AnimTest;
using animtest::Probe;
using Lines = std::vector<std::string>;

namespace {

// Idle does nothing for a second (looping); Run moves Arm along x by 1 per second (looping);
// Jump raises Probe.value to 1 in half a second, once, then returns to Idle.
const char* rigController = R"({
  "parameters": [{"name": "run", "type": "bool"}, {"name": "jump", "type": "trigger"},
                 {"name": "level", "type": "int", "default": 2}, {"name": "weight", "type": "float", "default": 0.5}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": {"wrap": "loop", "length": 1, "curves": [
      {"component": "Probe", "property": "value", "keys": [[0, 0]]}]}},
    {"name": "Run", "clip": {"wrap": "loop", "curves": [
      {"path": "Arm", "component": "Transform", "property": "localPosition.x", "keys": [[0, 0], [1, 1]]}]}},
    {"name": "Jump", "clip": {"curves": [{"component": "Probe", "property": "value", "keys": [[0, 0], [0.5, 1]]}]}},
    {"name": "Heavy"}
  ],
  "transitions": [
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "run", "mode": "if"}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "run", "mode": "ifNot"}]},
    {"from": "any", "to": "Jump", "conditions": [{"parameter": "jump", "mode": "if"}]},
    {"from": "Jump", "to": "Idle", "exitTime": 1},
    {"from": "Idle", "to": "Heavy", "conditions": [{"parameter": "level", "mode": "greater", "threshold": 5},
                                                   {"parameter": "weight", "mode": "less", "threshold": 1}]}
  ]})";

// Failures are recorded with EXPECT because ASSERT needs a function that returns void; the caller
// then gets null. A document that did not parse must not be dereferenced, hence the early return.
// The name becomes the prefix of error messages, as the "c.json: ..." texts below show.
std::shared_ptr<const AnimatorController> controllerFrom(const char* json, const char* name = "rig.json") {
  std::string error;
  auto doc = JSONNode::parse(json, &error);
  EXPECT_TRUE(doc) << error;
  if (!doc) return nullptr;
  auto c = AnimatorController::fromJSON(*doc, name, error);
  EXPECT_TRUE(c) << error;
  return c;
}

class AnimationAnimator : public AnimTest {
protected:
  // Arm and Probe are in place before the controller is set, so the clips' targets can be found
  // whenever they are looked up. No frame has run yet when a test body starts: the first frames(1)
  // enters the default state.
  void SetUp() override {
    AnimTest::SetUp();
    rig = GameObject::create("Rig");
    arm = GameObject::create("Arm", rig);
    probe = rig->addComponent<Probe>();
    animator = rig->addComponent<Animator>();
    animator->setController(controllerFrom(rigController));
  }
  float armX() const { return arm->transform()->localPosition().x; }

  GameObject* rig = nullptr;
  GameObject* arm = nullptr;
  Probe* probe = nullptr;
  Animator* animator = nullptr;
};

}  // namespace

// One animator goes through the rows in order, so each row starts from the state, time and
// parameters the row before left behind. A row cannot be moved or removed without recomputing
// those after it.
TEST_F(AnimationAnimator, StatesFollowParametersAndTriggers) {
  struct Step {
    const char* what;
    std::function<void(Animator*)> act;
    int frames;
    const char* state;
    float normalizedTime;
  };
  // The frame that takes a transition shows the new state at time 0, and time counts from the next
  // one. Run lasts 1 s, so 30 frames give 30/60 = 0.5 and 60 more give 1.5. Jump lasts 0.5 s, so
  // 29 frames give (29/60)/0.5 = 29/30, and one more reaches exit time 1 and lands in Idle at 0.
  // With level 6 and weight 2 only the first Heavy condition holds, so Idle plays on to 2/60.
  const Step steps[] = {
      {"starts in the default state", nullptr, 1, "Idle", 0.0f},
      {"a bool starts the run", [](Animator* a) { a->setBool("run", true); }, 1, "Run", 0.0f},
      {"the run plays", nullptr, 30, "Run", 0.5f},
      {"loops count in normalized time", nullptr, 60, "Run", 1.5f},
      {"clearing the bool stops it", [](Animator* a) { a->setBool("run", false); }, 1, "Idle", 0.0f},
      {"a trigger jumps from any state", [](Animator* a) { a->setTrigger("jump"); }, 1, "Jump", 0.0f},
      {"the jump plays to its end", nullptr, 29, "Jump", 29.0f / 30.0f},
      {"exit time returns to idle", nullptr, 1, "Idle", 0.0f},
      {"one condition of two is not enough", [](Animator* a) { a->setInteger("level", 6); a->setFloat("weight", 2); }, 2, "Idle", 2.0f / 60.0f},
      {"both conditions", [](Animator* a) { a->setFloat("weight", 0.25f); }, 1, "Heavy", 0.0f},
      {"an empty state lasts a second", nullptr, 30, "Heavy", 0.5f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.act) s.act(animator);
    frames(s.frames);
    EXPECT_EQ(animator->currentStateName(), s.state);
    EXPECT_NEAR(animator->normalizedTime(), s.normalizedTime, 1e-4f);
    // The info struct must agree with the direct getters in each row, just after a transition as
    // well as in the middle of a clip.
    AnimatorStateInfo info = animator->currentStateInfo();
    EXPECT_TRUE(info.isName(s.state));
    EXPECT_FLOAT_EQ(info.normalizedTime, animator->normalizedTime());
  }
  EXPECT_FALSE(animator->getBool("jump"));  // the transition used the trigger up
  EXPECT_EQ(animator->getInteger("level"), 6);
  EXPECT_FLOAT_EQ(animator->getFloat("weight"), 0.25f);
}

TEST_F(AnimationAnimator, PoseFollowsTheStateAndTriggerWaitsUntilUsed) {
  animator->setBool("run", true);
  frames(31);  // Run entered in frame 1, then 30 frames of 1/60 s
  EXPECT_NEAR(armX(), 0.5f, 1e-4f);
  // Set and reset come between two frames, so no transition check sees the trigger and Run goes
  // on.
  animator->setTrigger("jump");
  animator->resetTrigger("jump");
  frames(1);
  EXPECT_EQ(animator->currentStateName(), "Run");
  animator->setTrigger("jump");
  // The first of these frames enters Jump at 0 and the other 15 play 0.25 s of its 0.5 s clip,
  // which brings Probe.value to 0.5. The arm had reached 31/60 before. The frame that leaves Run
  // still moves it to 32/60, which is the 0.5 + 2/60 expected below.
  frames(16);
  EXPECT_EQ(animator->currentStateName(), "Jump");
  EXPECT_NEAR(probe->value, 0.5f, 1e-4f);
  EXPECT_NEAR(armX(), 0.5f + 2.0f / 60.0f, 1e-4f);  // Jump does not animate the arm: it stays
}

TEST_F(AnimationAnimator, DisabledHoldsAndEnabledGoesOn) {
  animator->setBool("run", true);
  // One frame enters Run and 15 play it: 15/60 = 0.25.
  frames(16);
  ASSERT_NEAR(animator->normalizedTime(), 0.25f, 1e-4f);
  animator->setEnabled(false);
  // The value 9 lies outside the curve's 0..1 range, so one write by the disabled animator would
  // show. Once enabled, the curve sets an absolute position: the arm returns to 0.5 and does not
  // move on from 9.
  arm->transform()->setLocalPosition({9, 0, 0});
  frames(30);
  EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(armX(), 9.0f);  // nothing written while disabled
  animator->setEnabled(true);
  // The 30 disabled frames are not caught up. Time goes on from 0.25, and 15 frames bring it to
  // 0.5.
  frames(15);
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-4f);
  EXPECT_NEAR(armX(), 0.5f, 1e-4f);
}

TEST_F(AnimationAnimator, PlayJumpsToANormalizedTime) {
  animator->setBool("run", true);  // else Run would leave for Idle at once
  frames(3);
  // The second argument is the layer. Only layer 0 exists here, as the warning for layer 1 below
  // confirms.
  animator->play("Run", 0, 0.5f);
  EXPECT_EQ(animator->currentStateName(), "Run");
  frames(1);  // shown as asked, without advancing
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
  EXPECT_FLOAT_EQ(armX(), 0.5f);
  frames(1);
  EXPECT_NEAR(armX(), 0.5f + 1.0f / 60.0f, 1e-5f);

  LogCapture log;
  // Each of these four calls must log its own warning and change nothing: the animator stays in
  // Run and "run" stays true.
  animator->play("Nope");
  animator->play("Idle", 1);
  animator->setBool("nothing", true);
  animator->setFloat("run", 1);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Animator: Rig: state \"Nope\" could not be found"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Animator: layer 1 does not exist"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Animator: Rig: parameter \"nothing\" does not exist"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Animator: Rig: parameter \"run\" is a bool, not a float"));
  EXPECT_EQ(animator->currentStateName(), "Run");
  EXPECT_TRUE(animator->getBool("run"));  // the float write was refused
}

TEST_F(AnimationAnimator, UpdateModeChoosesTheTime) {
  animator->setBool("run", true);
  // This frame enters Run while game time still flows, so the 30 frames at time scale 0 test a
  // state that is held at 0 and not a transition that never came.
  frames(1);
  Time::setTimeScale(0);
  frames(30);
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.0f);
  animator->updateMode = AnimatorUpdateMode::UnscaledTime;
  animator->speed = 2;
  // Unscaled time ignores the zero time scale, and speed still multiplies it: 15/60 s * 2 = 0.5.
  frames(15);
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-4f);
  // The time scale is global and not part of the animator, so it is put back here. The checks
  // above are EXPECTs, which do not end the test, so this line is reached even if one fails.
  Time::setTimeScale(1);
}

TEST_F(AnimationAnimator, CopiedTreeIsDrivenByItsOwnAnimator) {
  animator->setBool("run", true);
  frames(16);
  GameObject* copy = instantiate(rig);
  ASSERT_NE(copy, nullptr);
  auto* copyAnimator = copy->getComponent<Animator>();
  ASSERT_NE(copyAnimator, nullptr);
  ASSERT_NE(copyAnimator, animator);
  EXPECT_EQ(copyAnimator->controller, animator->controller);  // the controller is shared, the state is not
  GameObject* copyArm = copy->findChild("Arm");
  // With the original's animator off, a change in its arm could only come from the copy's animator
  // writing to the wrong tree.
  animator->setEnabled(false);
  copyAnimator->rebind();
  // The copy does not take over the original's progress. It starts in Idle, enters Run in the
  // first of the 31 frames and plays 30 more, which gives 0.5. Had it inherited the 0.25 reached
  // so far, the sum would differ.
  copyAnimator->setBool("run", true);
  float originalX = armX();
  frames(31);
  EXPECT_EQ(copyAnimator->currentStateName(), "Run");
  EXPECT_NEAR(copyArm->transform()->localPosition().x, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(armX(), originalX);  // the original tree is left alone
}

TEST_F(AnimationAnimator, RebindFindsTargetsOfAChangedTree) {
  animator->setBool("run", true);
  frames(2);
  // The arm is replaced by a new object of the same name: the old binding sees it gone.
  Object::destroyImmediate(arm);
  // From here on the fixture's arm points to a destroyed object, so armX() must not be called; the
  // checks read newArm.
  GameObject* newArm = GameObject::create("Arm", rig);
  // The clip cannot write to the missing target, but its time runs on: 1 frame played before and
  // 14 now make 15/60.
  frames(14);
  EXPECT_FLOAT_EQ(newArm->transform()->localPosition().x, 0.0f);
  // Rebinding looks the targets up again and keeps state, time and parameters. The next frame
  // therefore puts the new arm at 16/60 instead of starting again at 0.
  animator->rebind();
  frames(1);
  EXPECT_NEAR(newArm->transform()->localPosition().x, 16.0f / 60.0f, 1e-4f);

  // A tree that lacks a target warns once when bound and animates the rest.
  GameObject* bare = GameObject::create("Bare");
  bare->addComponent<Probe>();
  auto* a = bare->addComponent<Animator>();
  a->setController(animator->controller);
  // The capture starts after setController and still has to see the warning, so the binding it
  // reports comes later. The count of 1 covers both frames and also the first rig's animator,
  // which is still running.
  LogCapture log;
  a->play("Run");
  frames(2);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Animator: clip \"Run\" on Bare: no object \"Arm\""));
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST_F(AnimationAnimator, EventsReachTheRootAndStopWhenTheStateChanges) {
  animator->setController(controllerFrom(R"({
    "states": [
      {"name": "Walk", "clip": {"wrap": "loop", "length": 0.5, "events": [
        {"time": 0, "function": "say", "arg": "step"},
        {"time": 0.25, "function": "jumpTo", "arg": "Fall"},
        {"time": 0.25, "function": "hit"}]}},
      {"name": "Fall", "clip": {"length": 1, "events": [{"time": 0, "function": "say", "arg": "falling"},
                                                      {"time": 0.1, "function": "hitWith", "arg": 3}]}}
    ]})"));
  // An event at time 0 fires in the frame that enters the state.
  frames(1);
  EXPECT_EQ(probe->calls, (Lines{"say:step"}));
  // "jumpTo" and "hit" share the time 0.25, so their order in the list decides: the first changes
  // the state and the second is dropped. The state name already reads "Fall" although none of its
  // events has fired.
  frames(15);  // 0.25 s: the jump ends Walk's dispatch before "hit"
  EXPECT_EQ(animator->currentStateName(), "Fall");
  frames(1);   // the play takes effect: Fall's start event
  // Seven frames make about 0.117 s, clearly past the event at 0.1 s, so the check does not hang
  // on how 6/60 rounds.
  frames(7);
  EXPECT_EQ(probe->calls, (Lines{"say:step", "jumpTo:Fall", "say:falling", "hitWith:3"}));
}

// Here the parts are joined by content paths: the scene's Animator names a controller file, whose
// state names a clip file instead of holding the clip inline. The files must be written before the
// scene is built.
TEST_F(AnimationAnimator, ControllerFromASceneFile) {
  writeContent("anim/blink.json", R"({"wrap": "loop", "length": 1, "curves": [
      {"component": "Probe", "property": "flag", "keys": [[0, true], [0.5, false]]}]})");
  writeContent("anim/eyes.json", R"({"states": [{"name": "Blink", "clip": "anim/blink.json", "speed": 2}]})");
  writeContent("scenes/eyes.json", R"({"objects": [{"name": "Eyes", "components": [
      {"type": "Probe"}, {"type": "Animator", "controller": "anim/eyes.json"}]}]})");
  std::string error;
  auto built = SceneBuilder::buildFile("scenes/eyes.json", error);
  ASSERT_TRUE(built) << error;
  // The built objects are moved into the scene first; only then can find() return them.
  SceneBuilder::attach(scene, std::move(*built));
  auto* eyes = scene->find("Eyes")->getComponent<Probe>();
  auto* eyesAnimator = scene->find("Eyes")->getComponent<Animator>();
  frames(1);
  EXPECT_TRUE(eyes->flag);
  // 15/60 s at speed 2 is clip time 0.5, exactly where the second key turns the flag off.
  frames(15);  // 0.25 s at speed 2
  EXPECT_FALSE(eyes->flag);
  EXPECT_NEAR(eyesAnimator->normalizedTime(), 0.5f, 1e-4f);
}

// No animator or scene is needed, since each controller is refused while its JSON is read. The
// messages lead to the faulty element with zero-based indices, so states[1] is the second state.
// An inline clip is named after its file and state, as in "c.json#A".
TEST(AnimationController, BadControllersAreReported) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"states": []})", "c.json: needs a non-empty \"states\" array"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "c.json: states[1]: state \"A\" named twice"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "c.json: \"defaultState\" names no state"},
      {R"({"parameters": [{"name": "p", "type": "text"}], "states": [{"name": "A"}]})",
       "c.json: parameters[0]: \"type\" is float, int, bool or trigger"},
      {R"({"parameters": [{"name": "p", "type": "int", "default": 0.5}], "states": [{"name": "A"}]})",
       "c.json: parameters[0]: \"default\" does not fit the type"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})", "c.json: transitions[0]: no state \"B\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A",
           "conditions": [{"parameter": "q", "mode": "if"}]}]})",
       "c.json: transitions[0]: conditions[0]: \"parameter\" names no parameter"},
      {R"({"parameters": [{"name": "f", "type": "float"}], "states": [{"name": "A"}], "transitions": [{"from": "any",
           "to": "A", "conditions": [{"parameter": "f", "mode": "if"}]}]})",
       "c.json: transitions[0]: conditions[0]: mode \"if\" does not fit parameter \"f\""},
      {R"({"parameters": [{"name": "i", "type": "int"}], "states": [{"name": "A"}], "transitions": [{"from": "any",
           "to": "A", "conditions": [{"parameter": "i", "mode": "greater"}]}]})",
       "c.json: transitions[0]: conditions[0]: needs a number \"threshold\""},
      {R"({"states": [{"name": "A", "clip": "anim/none.json"}]})", "c.json: states[0]: anim/none.json: no such file"},
      {R"({"states": [{"name": "A", "clip": {"wrap": "sometimes"}}]})",
       "c.json: states[0]: c.json#A: \"wrap\" is once, loop, pingPong or clampForever"},
  };
  // With a content root that does not exist, "anim/none.json" is missing wherever the test runs.
  SceneBuilder::setContentRoot("/nonexistent-content");
  for (const Case& c : cases) {
    std::string error;
    auto doc = JSONNode::parse(c.json, &error);
    ASSERT_TRUE(doc) << c.json;
    EXPECT_EQ(AnimatorController::fromJSON(*doc, "c.json", error), nullptr) << c.json;
    // Searching backwards from position 0 can only match at the start, so the expected text is a
    // prefix and the message may go on after it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}
