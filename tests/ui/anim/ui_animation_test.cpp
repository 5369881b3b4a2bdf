// Idle UI animations: phase kept across disabling, restoring on stop, pulses, spin, flip-book
// and the timed transition routine.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "ui/anim/TransitionHelper.h"
#include "ui/anim/UIAnimationHover.h"
#include "ui/anim/UIAnimationPulse.h"
#include "ui/anim/UIAnimationPulseAudioBeat.h"
#include "ui/anim/UIAnimationRotate.h"
#include "ui/anim/UIAnimationScale.h"
#include "ui/anim/UIAnimationSwitch.h"
#include "ui/support/UiWorld.h"

using namespace engine;

namespace {

// Runs idle UI animations and the transition coroutine on a clock that the tests step frame by
// frame, then compares transforms, flags and callbacks with values worked out from the elapsed
// time. A typical test builds an inactive object, sets the animation's fields, activates it,
// advances with frames() or until() and reads the result. The times given to until() are points on
// the running clock, not durations, so tests that begin later than zero add the current time.
// Where stop() is tested, the pose or scale has to return to what it was before the animation
// began.
constexpr float pi = 3.1415927f;

class UIAnimationTest : public uitest::UiWorld {
protected:
  // An inactive object with the animation, so fields can be set before it wakes.
  template <class T>
  T* make(const char* name = "Element") {
    GameObject* o = GameObject::create(name);
    // Deactivation has to come before addComponent; otherwise the animation would wake inside that
    // call, before the test had set its fields.
    o->setActive(false);
    T* a = o->addComponent<T>();
    // A random offset would shift the phase, and the expected positions and angles are computed
    // without one.
    a->randomTimeOffset = false;
    return a;
  }
};

}  // namespace

TEST_F(UIAnimationTest, AutoStartPlaysOnTheFrameAfterCreation) {
  auto* a = make<UIAnimationRotate>();
  a->gameObject()->setActive(true);
  // Activation alone does not start the animation; the flag is set during the next frame.
  EXPECT_FALSE(a->started);
  frames(1);
  EXPECT_TRUE(a->started);
  auto* manual = make<UIAnimationRotate>();
  manual->autoStart = false;
  manual->gameObject()->setActive(true);
  frames(3);
  EXPECT_FALSE(manual->started);
}

// Hiding and showing continues the hover from the phase it had; while hidden nothing moves.
TEST_F(UIAnimationTest, HoverKeepsItsPhaseAcrossDisabling) {
  auto* h = make<UIAnimationHover>();
  h->posAmount = {0, 2};
  h->posSpeed = {1, 1};
  h->gameObject()->transform()->setLocalPosition({5, 5, 0});
  h->gameObject()->setActive(true);
  until(0.3);
  const float phase = h->componentTime();
  const Vector3 frozen = h->transform()->localPosition();
  h->gameObject()->setActive(false);
  // About 1.5 s pass while the object is hidden. If they counted, componentTime would be near 1.8
  // afterwards instead of one frame past its value at 0.3.
  until(1.8);
  EXPECT_EQ(h->transform()->localPosition(), frozen) << "switched off: frozen, nothing restored";
  h->gameObject()->setActive(true);
  frames(1);
  EXPECT_NEAR(h->componentTime(), phase + 1.0f / 60, 1e-3) << "the time spent hidden does not count";
  // The swing is a cosine shifted by a quarter period, so it leaves from the rest height: at time
  // 0 the cosine is 0 and y is 5. At 0.3 it is cos(0.8 pi), about -0.81, which gives y of about
  // 3.38.
  const float expectY = 5 + 2 * std::cos(h->componentTime() * pi + pi / 2);
  EXPECT_NEAR(h->transform()->localPosition().y, expectY, 1e-4);
  EXPECT_FLOAT_EQ(h->transform()->localPosition().x, 5) << "no x swing with posAmount.x 0";
}

TEST_F(UIAnimationTest, RotateSpinsFromTheStartingRotationAndStopRestoresIt) {
  auto* r = make<UIAnimationRotate>();
  r->rotSpeed = 90;
  r->timeOffset = 0.25f;  // a quarter turn ahead
  r->gameObject()->transform()->setLocalRotation(Quaternion::euler(0, 0, 10));
  r->gameObject()->setActive(true);
  until(0.5);
  // The offset counts in whole turns, not seconds: 0.25 adds 90 degrees whatever the speed. At 0.5
  // s the sum is 10 + 45 + 90 = 145, still below 360, so it compares directly with the Euler
  // angle.
  const float expect = 10 + r->componentTime() * 90 + 90;
  EXPECT_NEAR(r->transform()->localEulerAngles().z, expect, 1e-2);
  r->stop();
  EXPECT_NEAR(r->transform()->localEulerAngles().z, 10, 1e-3);
  r->stop();  // not started: nothing
  EXPECT_FALSE(r->started);
}

// In world mode stop restores position and rotation but not scale.
TEST_F(UIAnimationTest, WorldModeStopLeavesTheScale) {
  GameObject* parent = GameObject::create("Parent");
  // The parent's shift makes world and local positions differ (101 against 1 in x), so restoring
  // in the wrong space would show.
  parent->transform()->setPosition({100, 0, 0});
  auto* h = make<UIAnimationHover>();
  h->gameObject()->setParent(parent);
  h->localCoordinates = false;
  h->posAmount = {3, 3};
  h->rotAmount = 20;
  h->transform()->setPosition({101, 2, 0});
  h->gameObject()->setActive(true);
  until(0.4);
  h->transform()->setLocalScale({4, 4, 1});
  // Without this guard the checks after stop would also pass for a hover that had not moved at
  // all.
  ASSERT_NE(h->transform()->position(), Vector3(101, 2, 0));
  h->stop();
  EXPECT_NEAR(h->transform()->position().x, 101, 1e-4);
  EXPECT_NEAR(h->transform()->position().y, 2, 1e-4);
  EXPECT_NEAR(h->transform()->eulerAngles().z, 0, 1e-3);
  EXPECT_EQ(h->transform()->localScale(), Vector3(4, 4, 1));
}

// Without repetition each play makes one pulse; with it, the first play sets up a pulse
// every `frequency` seconds and stop cancels that and restores the scale.
TEST_F(UIAnimationTest, PulsesOnceOrRepeatedly) {
  auto* once = make<UIAnimationPulse>("Once");
  once->repeated = false;
  // With speed 0.5 the pulse is near its middle at 0.25 s, where a scale of 0.2 has to lift x
  // above 1.1.
  once->speed = 0.5f;
  once->scale = 0.2f;
  once->gameObject()->setActive(true);
  until(0.25);
  EXPECT_GT(once->transform()->localScale().x, 1.1f) << "mid-pulse";
  until(1.5);
  // The resting scale is read rather than taken as exactly 1, because the pulse may settle
  // slightly off it; the later check then demands no change at all from this value.
  const float rest = once->transform()->localScale().x;
  EXPECT_NEAR(rest, 1.0f, 0.05f);
  until(2.0);
  EXPECT_FLOAT_EQ(once->transform()->localScale().x, rest) << "no second pulse without another play";
  once->play();
  until(2.27);
  EXPECT_GT(once->transform()->localScale().x, 1.1f);

  auto* rep = make<UIAnimationPulse>("Repeated");
  rep->speed = 0.2f;
  rep->frequency = 1.0f;
  rep->gameObject()->transform()->setLocalScale({1, 1, 1});
  rep->gameObject()->setActive(true);
  // Each repeated play starts a pulse: count the distinct start times over 3 s.
  int pulses = 0;
  float lastStart = -1;
  for (int i = 0; i < 60 * 3; ++i) {
    frames(1);
    // A new startTime while pulseStartTime is 0 marks a fresh pulse. Remembering the last one
    // keeps the many frames of a single pulse from being counted again.
    if (rep->pulseStartTime == 0 && rep->startTime != lastStart) ++pulses, lastStart = rep->startTime;
  }
  // At one pulse per second, 3 s hold two or three, depending on the frames where the first and
  // last fall.
  EXPECT_GE(pulses, 2);
  EXPECT_LE(pulses, 3);
  EXPECT_TRUE(rep->isInvoking("play"));
  rep->stop();
  EXPECT_FALSE(rep->isInvoking("play"));
  EXPECT_EQ(rep->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(UIAnimationTest, BeatPulseReactsToBeatsOrTicksNeverToMeasures) {
  auto* b = make<UIAnimationPulseAudioBeat>();
  b->autoStart = false;
  b->gameObject()->setActive(true);
  AudioEvents::AudioBeatData data;
  struct Case {
    bool onBeat, onTick;
    AudioEvents::AudioBeatType type;
    bool pulses;
  };
  // A row pulses when the flag for its own type is on: the second row enables beats but delivers a
  // tick, so nothing starts.
  const Case cases[] = {
      {true, false, AudioEvents::AudioBeatType::BEAT, true},
      {true, false, AudioEvents::AudioBeatType::TICK, false},
      {true, true, AudioEvents::AudioBeatType::TICK, true},
      {false, true, AudioEvents::AudioBeatType::BEAT, false},
      {true, true, AudioEvents::AudioBeatType::MEASURE, false},
  };
  for (const Case& c : cases) {
    // Cleared by hand because a pulse from the previous row would leave it set; with autoStart
    // off, the callback is what can set it again.
    b->started = false;
    b->pulseOnBeat = c.onBeat;
    b->pulseOnTick = c.onTick;
    b->audioBeatCallback(data, c.type);
    EXPECT_EQ(b->started, c.pulses) << static_cast<int>(c.type);
  }
}

TEST_F(UIAnimationTest, ScaleTweensFromTheStartScaleToTheEnd) {
  auto* s = make<UIAnimationScale>();
  // Speed acts as a duration here: the tween is still under way at 0.3 s and finished by 0.7 s.
  s->speed = 0.5f;
  s->easing = Ease::Linear;
  s->gameObject()->setActive(true);
  frames(1);
  EXPECT_EQ(s->transform()->localScale(), Vector3(0.9f, 0.9f, 1));
  until(0.3);
  EXPECT_GT(s->transform()->localScale().x, 0.9f);
  EXPECT_LT(s->transform()->localScale().x, 1.0f);
  until(0.7);
  EXPECT_EQ(s->transform()->localScale(), Vector3(1, 1, 1));
}

// Frames of 0.5 s and 1 s: frame 0 for 0.5 s, frame 1 for 1 s, then frame 0 again; without
// repetition the switch stays on frame 1.
TEST_F(UIAnimationTest, SwitchShowsEachFrameForItsTime) {
  for (bool repeated : {true, false}) {
    SCOPED_TRACE(repeated);
    auto* sw = make<UIAnimationSwitch>();
    GameObject* a = GameObject::create("A", sw->gameObject());
    GameObject* b = GameObject::create("B", sw->gameObject());
    sw->frames.resize(2);
    sw->frames[0].sceneObject = Ref<GameObject>(a);
    sw->frames[0].showtime = 0.5f;
    sw->frames[1].sceneObject = Ref<GameObject>(b);
    sw->frames[1].showtime = 1.0f;
    sw->repeated = repeated;
    // The clock runs on from the first pass into the second, so the checkpoints are relative to
    // this moment.
    const double t0 = Time::time();
    sw->gameObject()->setActive(true);
    // Joins the names of both active objects, so an overlap would read "AB" and a gap "", and
    // either fails the comparison.
    auto shown = [&] { return std::string(a->activeSelf() ? "A" : "") + (b->activeSelf() ? "B" : ""); };
    until(t0 + 0.1);
    EXPECT_EQ(shown(), "A");
    until(t0 + 0.45);
    EXPECT_EQ(shown(), "A");
    until(t0 + 0.6);
    EXPECT_EQ(shown(), "B");
    until(t0 + 1.45);
    EXPECT_EQ(shown(), "B");
    // One full cycle lasts 1.5 s, so this is 0.2 s into the second showing of A, or past the end
    // when not repeating.
    until(t0 + 1.7);
    EXPECT_EQ(shown(), repeated ? "A" : "B");
    until(t0 + 3.0);
    // A switch that does not repeat also clears its started flag once its last frame has had its
    // time.
    EXPECT_EQ(sw->started, repeated);
    Object::destroyImmediate(sw->gameObject());
  }
}

TEST_F(UIAnimationTest, TransitionRunsFromZeroToOneThenCallsBack) {
  GameObject* host = GameObject::create("Host");
  auto* runner = host->addComponent<UIAnimationRotate>();  // any behaviour runs the routine
  std::vector<float> seen;
  int callbacks = 0;
  // No frame is stepped before the checks, so a zero-length transition has to finish inside
  // startCoroutine itself.
  runner->startCoroutine(TransitionHelper::Transition(0, [&](float f) { seen.push_back(f); }, [&] { ++callbacks; }));
  EXPECT_EQ(seen, std::vector<float>{1.0f}) << "zero time: once with 1";
  EXPECT_EQ(callbacks, 1);

  seen.clear();
  runner->startCoroutine(TransitionHelper::Transition(0.5f, [&](float f) { seen.push_back(f); }, [&] { ++callbacks; }));
  until(Time::time() + 1.0);
  // Half a second at 60 frames per second gives about 30 calls; 20 leaves room while still ruling
  // out a jump straight to the end.
  ASSERT_GE(seen.size(), 20u);
  EXPECT_FLOAT_EQ(seen.front(), 0.0f);
  EXPECT_FLOAT_EQ(seen.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // One call comes from the zero-length transition and one from this one.
  EXPECT_EQ(callbacks, 2);
}
