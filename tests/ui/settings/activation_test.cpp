/*
 * Checks small components that switch objects on or off, change a text, destroy an object or
 * answer the back key, prompted by awake, enable, disable, a direct call or passing time. Fields
 * that awake or enable reads are set while the object is inactive, and activating it then triggers
 * the behaviour. Groups of children with one-letter names let a whole on/off state be compared as
 * a string such as "abd". Time moves by stepping frames of 1/60 s, so 0.5 s is 30 frames, and
 * checks sit some frames before and after the due one. Loops over cases destroy their objects
 * after each round.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/Log.h"
#include "ui/ActivateChildsBackToBack.h"
#include "ui/ActivateRandomChild.h"
#include "ui/ActiveSwitch.h"
#include "ui/CloneActivation.h"
#include "ui/Deactivator.h"
#include "ui/settings/SettingsFixture.h"

using settingstest::SettingsTest;

namespace {

class ActivationTest : public SettingsTest {};

TEST_F(ActivationTest, ActiveSwitchOperations) {
  struct Case {
    const char* name;
    const char* start;  // active children before
    std::function<void(ActiveSwitch*)> act;
    const char* expected;  // active children after
    bool logsMissing;
  };
  // In an exclusive call a missing name leaves the group as it was, even when the other name
  // exists: b with x keeps a. The additive call skips x and still adds c, so a becomes ac. Asking
  // for a single child that is already on changes nothing, so ab stays ab and does not shrink to
  // a.
  const Case cases[] = {
      {"exclusive one name", "ab", [](ActiveSwitch* s) { s->setActive("c"); }, "c", false},
      {"already active keeps others", "ab", [](ActiveSwitch* s) { s->setActive("a"); }, "ab", false},
      {"missing single name", "ab", [](ActiveSwitch* s) { s->setActive("x"); }, "ab", true},
      {"two names", "a", [](ActiveSwitch* s) { s->setActive("b", "d"); }, "bd", false},
      {"two names one missing", "a", [](ActiveSwitch* s) { s->setActive("b", "x"); }, "a", true},
      {"three names", "", [](ActiveSwitch* s) { s->setActive("a", "c", "d"); }, "acd", false},
      {"additive skips missing", "a", [](ActiveSwitch* s) { s->setActiveAdditive("x", "c", true); }, "ac", true},
      {"additive off", "abc", [](ActiveSwitch* s) { s->setActiveAdditive("a", "c", false); }, "b", false},
      {"deactivate all", "abcd", [](ActiveSwitch* s) { s->deactivateAll(); }, "", false},
      {"by object", "ab",
       [](ActiveSwitch* s) { s->setActive(s->gameObject()->child(2), s->gameObject()->child(3)); }, "cd", false},
      {"non-child object switches all off", "ab",
       [](ActiveSwitch* s) { s->setActive(s->gameObject()); }, "", false},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so a message logged by one row cannot satisfy the next.
    engine::LogCapture log;
    engine::GameObject* g = makeGroup("abcd", c.start);
    auto* s = g->addComponent<ActiveSwitch>();
    c.act(s);
    EXPECT_EQ(activeChildren(g), c.expected) << c.name;
    // Compared for equality, so an unwanted message fails the case just as a missing one does.
    EXPECT_EQ(log.contains("Cannot find SceneObject with name: x"), c.logsMissing) << c.name;
    engine::Object::destroyImmediate(g);
  }
}

TEST_F(ActivationTest, ActiveSwitchQueriesAndPaths) {
  engine::GameObject* g = makeGroup("abc", "b");
  // Gives the slash path a second level to reach: a/deep is a child of the first child.
  engine::GameObject::create("deep", g->child(0));
  auto* s = g->addComponent<ActiveSwitch>();
  EXPECT_TRUE(s->isAnyActive());
  // The first child is off, so the search has to pass it and stop at b.
  EXPECT_EQ(s->getFirstActive(), g->child(1));
  EXPECT_TRUE(s->isActive("b"));
  EXPECT_FALSE(s->isActive("a"));
  EXPECT_EQ(s->get("a/deep"), g->child(0)->child(0));
  engine::LogCapture log;
  // An unknown name counts as not active, and looking it up gives null.
  EXPECT_FALSE(s->isActive("nope"));
  EXPECT_EQ(s->get("nope"), nullptr);
  s->deactivateAll();
  EXPECT_FALSE(s->isAnyActive());
  EXPECT_EQ(s->getFirstActive(), nullptr);
}

TEST_F(ActivationTest, ActiveSwitchRecordAndReturn) {
  engine::GameObject* g = makeGroup("abcd", "bd");
  auto* s = g->addComponent<ActiveSwitch>();
  // Records b and d as on. The next two calls leave a and c on instead, so the return has to flip
  // all four flags, not just undo the latest call.
  s->recordState();
  s->setActive("a");
  s->setActiveAdditive("c", true);
  ASSERT_EQ(activeChildren(g), "ac");
  s->returnToLastState();
  EXPECT_EQ(activeChildren(g), "bd");
}

TEST_F(ActivationTest, ActiveSwitchDeactivatesAllOnAwake) {
  engine::GameObject* g = makeGroup("abc", "abc");
  // Switched off before the component is added: on an active object it would awake inside
  // addComponent, before deactivateAllOnAwake could be set.
  g->setActive(false);
  g->addComponent<ActiveSwitch>()->deactivateAllOnAwake = true;
  EXPECT_EQ(activeChildren(g), "abc");  // not awake yet
  g->setActive(true);
  EXPECT_EQ(activeChildren(g), "");
}

TEST_F(ActivationTest, DeactivatorAtItsMoments) {
  // The expectations build up, since a target once switched off stays off: awake gives true, true,
  // true, start gives false, true, true, and disable shows only in the last column. With no flag
  // set the target stays on throughout.
  struct Case {
    bool awake, start, enable, disable;
    bool offAfterCreation, offAfterStart, offAfterDisable;
  };
  const Case cases[] = {
      {true, false, false, false, true, true, true},
      {false, true, false, false, false, true, true},
      {false, false, true, false, true, true, true},
      {false, false, false, true, false, false, true},
      {false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    engine::GameObject* target = engine::GameObject::create("Target");
    engine::GameObject* o = makeInactive("Deactivator");
    auto* d = o->addComponent<Deactivator>();
    // The empty second reference checks that an entry pointing to no object is passed over.
    d->targets = {engine::Ref<engine::GameObject>(target), engine::Ref<engine::GameObject>()};
    d->deactivateOnAwake = c.awake;
    d->deactivateOnStart = c.start;
    d->deactivateOnEnable = c.enable;
    d->deactivateOnDisable = c.disable;
    o->setActive(true);
    EXPECT_EQ(!target->activeSelf(), c.offAfterCreation);
    target->setActive(!c.offAfterCreation);
    // Start runs in the first frame after activation and not inside setActive, which is what tells
    // the start row from the awake row.
    frames(1);
    EXPECT_EQ(!target->activeSelf(), c.offAfterStart);
    o->setActive(false);
    EXPECT_EQ(!target->activeSelf(), c.offAfterDisable);
    engine::Object::destroyImmediate(o);
    engine::Object::destroyImmediate(target);
  }
}

TEST_F(ActivationTest, CloneActivationMirrors) {
  // Without cloneDisable the mirror works one way: the target comes on with the clone but stays on
  // when the clone goes off.
  for (bool cloneDisable : {true, false}) {
    engine::GameObject* target = makeInactive("Target");
    engine::GameObject* o = makeInactive("Clone");
    auto* c = o->addComponent<CloneActivation>();
    c->target = target;
    c->cloneDisable = cloneDisable;
    o->setActive(true);
    EXPECT_TRUE(target->activeSelf());
    o->setActive(false);
    EXPECT_EQ(target->activeSelf(), !cloneDisable);
    engine::Object::destroyImmediate(o);
    engine::Object::destroyImmediate(target);
  }
}

TEST_F(ActivationTest, BackToBackShowsTheNextChildAtEachEnable) {
  engine::GameObject* g = makeGroup("abc", "abc");
  // Off before the component is added, because an enable at that point would use up child a before
  // the loop begins.
  g->setActive(false);
  g->addComponent<ActivateChildsBackToBack>();
  std::string seen;
  // Four enables for three children, so the last one shows the wrap from c back to a.
  for (int i = 0; i < 4; ++i) {
    g->setActive(true);
    seen += activeChildren(g) + ",";
    g->setActive(false);
  }
  EXPECT_EQ(seen, "a,b,c,a,");
  // Without children nothing happens.
  engine::GameObject* empty = engine::GameObject::create("Empty");
  // This object is active, so adding the component already enables it with no children. The direct
  // call repeats the empty case, and the index must still be 0.
  auto* b = empty->addComponent<ActivateChildsBackToBack>();
  b->activateNextChild();
  EXPECT_EQ(b->currentActiveIndex, 0);
}

TEST_F(ActivationTest, RandomChildNeverSameInRow) {
  engine::GameObject* g = makeGroup("ab", "");
  g->setActive(false);
  auto* r = g->addComponent<ActivateRandomChild>();
  r->neverSameInRow = true;
  // Empty at first, so the first round accepts either child. After that two children without
  // repeats must alternate, which holds whatever the random numbers are.
  std::string prev;
  for (int i = 0; i < 6; ++i) {
    g->setActive(true);
    std::string now = activeChildren(g);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now, prev);
    prev = now;
    g->setActive(false);
  }
  // With one child the no-repeat rule cannot be kept. The same child is shown again, and the pick
  // must neither leave the group empty nor search forever for another.
  engine::GameObject* one = makeGroup("z", "");
  auto* r1 = one->addComponent<ActivateRandomChild>();
  r1->neverSameInRow = true;
  for (int i = 0; i < 3; ++i) {
    r1->activateRandomChild();
    EXPECT_EQ(activeChildren(one), "z");
  }
}

}  // namespace

#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "ui/AutoTimedSwitch.h"
#include "ui/DisableBasedOnQualityLevel.h"
#include "ui/DisabledAwake.h"
#include "ui/HideAfterActivation.h"
#include "ui/TargetFrameRate.h"

namespace {

TEST_F(ActivationTest, AutoTimedSwitchSkipsExcludedChildren) {
  engine::GameObject* g = makeGroup("abcd", "");
  g->setActive(false);
  auto* s = g->addComponent<AutoTimedSwitch>();
  s->switchTime = 0.5f;
  // Child 2 is c, so the round is a, b, d. The first letter comes from the enable and the other
  // five from one switch each, which makes abd twice and includes the wrap from d to a.
  s->addExclude(g->child(2));
  g->setActive(true);
  std::string seen = activeChildren(g);
  // 1/60 s frames: a switch every 30 frames.
  for (int i = 0; i < 5; ++i) {
    frames(30);
    seen += activeChildren(g);
  }
  EXPECT_EQ(seen, "abdabd");
  // Disabling cancels the repetition.
  g->setActive(false);
  const int index = s->currentIndex;
  // Sixty frames would hold two more switches if the repetition were still running.
  frames(60);
  EXPECT_EQ(s->currentIndex, index);
}

TEST_F(ActivationTest, AutoTimedSwitchStopSwitchTo) {
  engine::GameObject* g = makeGroup("abc", "");
  auto* s = g->addComponent<AutoTimedSwitch>();
  // The group is already active, so adding the component shows a at once, with no frame stepped.
  ASSERT_EQ(activeChildren(g), "a");
  s->stopSwitchTo(g->child(2));
  EXPECT_EQ(activeChildren(g), "c");
  // Showing c is only half of the call. It also ends the timed switching, so c must still be alone
  // after two more seconds.
  frames(120);
  EXPECT_EQ(activeChildren(g), "c");
}

TEST_F(ActivationTest, HideAfterActivation) {
  // time 0: never hides on enable; hideAfter(-1) then uses 0.
  engine::GameObject* o = engine::GameObject::create("Hint");
  auto* h = o->addComponent<HideAfterActivation>();
  frames(30);
  EXPECT_TRUE(o->activeSelf());
  h->hideAfter(-1);
  frames(1);
  EXPECT_FALSE(o->activeSelf());

  engine::GameObject* timed = makeInactive("Timed");
  timed->addComponent<HideAfterActivation>()->time = 0.5f;
  timed->setActive(true);
  // The hide is due at frame 30. The checks at 20 and 40 leave ten frames on each side, so
  // rounding in the clock cannot decide the result.
  frames(20);
  EXPECT_TRUE(timed->activeSelf());
  frames(20);
  EXPECT_FALSE(timed->activeSelf());
}

TEST_F(ActivationTest, DisabledAwakeKeepsEachFlag) {
  engine::GameObject* off = makeInactive("Off");
  auto* offSwitch = off->addComponent<ActiveSwitch>();
  // Makes the wake visible: the child is created on and can only be off at the end if this switch
  // ran its awake. The object itself must end inactive again, as it began.
  offSwitch->deactivateAllOnAwake = true;
  engine::GameObject::create("child", off);
  engine::GameObject* on = engine::GameObject::create("On");
  engine::GameObject* o = makeInactive("Waker");
  o->addComponent<DisabledAwake>()->sendTo = {engine::Ref<engine::GameObject>(off), engine::Ref<engine::GameObject>(on)};
  o->setActive(true);
  EXPECT_FALSE(off->activeSelf());
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->child(0)->activeSelf());  // its awake ran while it was briefly on
}

TEST_F(ActivationTest, QualityAndFrameRateBehaviours) {
  const int last = engine::QualitySettings::levelCount() - 1;
  struct Case {
    int level, disableFrom;
    bool kept;
  };
  // The object stays on only when the level is above disableFrom, so level 2 with limit 2 goes off
  // and level 1 with limit 0 stays. The third row works out its answer because the number of
  // levels comes from the settings: with three levels last is 2 and the object goes off, with more
  // it stays.
  const Case cases[] = {{0, 2, false}, {2, 2, false}, {last, 2, last > 2}, {1, 0, true}};
  for (const Case& c : cases) {
    engine::QualitySettings::setQualityLevel(c.level);
    engine::GameObject* o = makeInactive("Fancy");
    o->addComponent<DisableBasedOnQualityLevel>()->disableFrom = c.disableFrom;
    o->setActive(true);
    EXPECT_EQ(o->activeSelf(), c.kept) << c.level << " from " << c.disableFrom;
    engine::Object::destroyImmediate(o);
  }
  // The quality level is global, so it is put back before other tests run.
  engine::QualitySettings::reset();
  engine::GameObject* f = makeInactive("Fps");
  f->addComponent<TargetFrameRate>()->FrameRate = 45;
  f->setActive(true);
  EXPECT_EQ(engine::Time::targetFrameRate(), 45);
}

}  // namespace

#include "engine/input/Input.h"
#include "ui/KeyForExit.h"

namespace {

class KeyForExitTest : public ActivationTest {
protected:
  void TearDown() override {
    // Input is reached through static calls and is not a member of the fixture, so keys are
    // cleared here to keep a press from reaching the next test.
    engine::Input::reset();
    ActivationTest::TearDown();
  }
  // Presses the key in a fresh frame and runs the frame's updates.
  void pressBack() {
    engine::Input::queueKey(engine::KeyCode::Escape, true);
    engine::Input::applyQueued();
    frames(1);
    // The release is applied but no frame is run for it, so the caller's next frame is the first
    // to see the key up.
    engine::Input::queueKey(engine::KeyCode::Escape, false);
    engine::Input::applyQueued();
  }
};

TEST_F(KeyForExitTest, BackKeyWithNothingUnderTheElement) {
  struct Case {
    bool needsToTouch, noTouchOk;
    int waitFrames;
    int expectedBackCalls;
  };
  // No row has a touch on the element. The press then counts if no touch is needed or if noTouchOk
  // excuses its absence, so of the first three rows only the second refuses it. The last row meets
  // the touch rule and fails on time alone.
  const Case cases[] = {
      {true, true, 30, 1},
      {true, false, 30, 0},
      {false, false, 30, 1},
      {false, true, 0, 0},  // pressed within minTimeFromEnable of the enable
  };
  for (const Case& c : cases) {
    // The device belongs to the fixture and is shared by all rows, so the count starts again for
    // each.
    device.backCalls = 0;
    engine::GameObject* o = makeInactive("Exit");
    auto* k = o->addComponent<KeyForExit>();
    k->needsToTouchElement = c.needsToTouch;
    k->noTouchOk = c.noTouchOk;
    o->setActive(true);
    frames(c.waitFrames);
    pressBack();
    EXPECT_EQ(device.backCalls, c.expectedBackCalls) << c.needsToTouch << c.noTouchOk << c.waitFrames;
    frames(5);  // no key: nothing more
    EXPECT_EQ(device.backCalls, c.expectedBackCalls);
    engine::Object::destroyImmediate(o);
  }
}

}  // namespace

#include "ui/DestroyAfterActivation.h"
#include "ui/RandomText.h"
#include "ui/ShowAfter.h"

namespace {

TEST_F(ActivationTest, ShowAfterHidesThenShowsAndSurvivesDisable) {
  engine::GameObject* target = engine::GameObject::create("Target");
  engine::GameObject* o = engine::GameObject::create("Timer");
  auto* s = o->addComponent<ShowAfter>();
  s->target = target;
  s->time = 0.5f;
  // A negative delay stands for the time field, here 0.5 s. The target goes off at once and comes
  // back at about frame 30, between the checks at 20 and 40.
  s->showAfter(-1);
  EXPECT_FALSE(target->activeSelf());
  o->setActive(false);  // pending calls keep running
  frames(20);
  EXPECT_FALSE(target->activeSelf());
  frames(20);
  EXPECT_TRUE(target->activeSelf());

  // A new request replaces the pending one of the same name.
  o->setActive(true);
  s->hideAfter(0.2f);
  // Had the 0.2 s request survived, the target would be off by about frame 12, before the check at
  // 30. The new one is due at about frame 60, within the 70 stepped.
  s->hideAfter(1.0f);
  frames(30);
  EXPECT_TRUE(target->activeSelf());
  frames(40);
  EXPECT_FALSE(target->activeSelf());
}

TEST_F(ActivationTest, ShowAfterOwnObjectOnEnable) {
  engine::GameObject* o = makeInactive("Self");
  auto* s = o->addComponent<ShowAfter>();
  // The target is left unset, so the component takes its own object. Despite the flag's name the
  // hide is delayed: the object is still on right after activation and goes off after 0.25 s,
  // about 15 frames, before the check at 20.
  s->hideOnEnable = true;
  s->time = 0.25f;
  o->setActive(true);
  EXPECT_EQ(s->target.get(), o);
  EXPECT_TRUE(o->activeSelf());
  frames(20);
  EXPECT_FALSE(o->activeSelf());
}

TEST_F(ActivationTest, DestroyAfterActivationCancelsOnDisable) {
  engine::GameObject* o = makeInactive("Doomed");
  o->addComponent<DestroyAfterActivation>()->time = 0.5f;
  // This reference reads as null once the object is destroyed, while the raw pointer o would
  // dangle and could not be tested.
  engine::Ref<engine::GameObject> ref(o);
  o->setActive(true);
  frames(10);
  // Disabling after ten frames drops the pending destruction, so the object outlives the next 60
  // frames, twice the delay. Enabling it again schedules a new one, and 35 frames cover the full
  // 0.5 s.
  o->setActive(false);
  frames(60);
  ASSERT_NE(ref.get(), nullptr);
  o->setActive(true);
  frames(35);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(ActivationTest, RandomTextPicksOneOfItsTexts) {
  engine::GameObject* o = makeInactive("Tip");
  auto* label = o->addComponent<engine::Text>();
  // Stands in the label before activation to show that an empty list of texts leaves it alone and
  // does not blank it.
  label->setText("unchanged");
  auto* r = o->addComponent<RandomText>();
  r->text = label;
  o->setActive(true);
  EXPECT_EQ(label->text(), "unchanged");  // no entries
  r->texts = {"one", "two", "three"};
  std::set<std::string> seen;
  // With even, independent picks, the chance that 60 draws miss one of three texts is below one in
  // a billion, so the test needs no fixed seed.
  for (int i = 0; i < 60; ++i) {
    r->apply();
    seen.insert(label->text());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"one", "two", "three"}));
}

}  // namespace

#include "engine/json/JSON.h"
#include "framework/data/JSONIO.h"
#include "framework/data/PrefsBundle.h"
#include "ui/SetActiveBasedOnPrefs.h"

namespace {

TEST_F(ActivationTest, SetActiveBasedOnPrefsFollowsTheStoredBool) {
  // Written before the bundle is created and under the name it is given as storageName, so the
  // values are in place whenever it reads them.
  JSONIO::writeToPrefs(*engine::JSONNode::parse(R"({"on": true, "off": false})"), "Flags", false);
  engine::GameObject* bo = makeInactive("Flags");
  auto* bundle = bo->addComponent<PrefsBundle>();
  bundle->storageName = "Flags";
  bo->setActive(true);
  struct Case {
    const char* key;
    bool def;
    bool expected;
  };
  // A stored value beats the default, so "on" gives true although its default is false. The
  // default decides only for the absent key, which is tried both ways to rule out a fixed answer.
  const Case cases[] = {{"on", false, true}, {"off", true, false}, {"absent", true, true}, {"absent", false, false}};
  for (const Case& c : cases) {
    engine::GameObject* target = engine::GameObject::create("Target");
    // Starts opposite to the expected state, so a component that does nothing fails the check.
    target->setActive(!c.expected);
    engine::GameObject* o = makeInactive("Check");
    auto* s = o->addComponent<SetActiveBasedOnPrefs>();
    s->target = target;
    s->prefsId = PrefsId(bundle, c.key);
    s->defaultValue = c.def;
    s->setOnEnable = true;
    s->debug = true;
    // Opened just before activation, because with setOnEnable the change and its log line both
    // come from the enable.
    engine::LogCapture log;
    o->setActive(true);
    EXPECT_EQ(target->activeSelf(), c.expected) << c.key;
    EXPECT_TRUE(log.contains(std::string("SetActiveBasedOnPrefs: Active ") + (c.expected ? "True" : "False")));
    engine::Object::destroyImmediate(o);
    engine::Object::destroyImmediate(target);
  }
}

}  // namespace
