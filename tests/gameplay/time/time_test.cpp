// Slow motion, the frame-rate monitor and the replay recorder beside the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/core/RunFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "gameplay/replay/ActivateIfRecordingAvailable.h"
#include "gameplay/replay/ReplayRecorder.h"
#include "gameplay/replay/ReplayThumbnail.h"
#include "gameplay/time/FrameRateMonitor.h"
#include "gameplay/time/TimeManager.h"
#include "ui/SettingsManager.h"
#include "ui/anim/UIAnimationPulse.h"

using namespace engine;

namespace runtest {

namespace {
const char* name(TimeManager::TimeEventType t) {
  switch (t) {
    case TimeManager::TimeEventType::START: return "START";
    case TimeManager::TimeEventType::END: return "END";
    case TimeManager::TimeEventType::START_GRADUAL_ENDED: return "START_GRADUAL_ENDED";
    case TimeManager::TimeEventType::END_GRADUAL_ENDED: return "END_GRADUAL_ENDED";
  }
  return "?";
}
}  // namespace

class SlowMotionTest : public RunTest {
protected:
  void SetUp() override {
    RunTest::SetUp();
    GameObject* g = GameObject::create("Time");
    g->setActive(false);
    marker = GameObject::create("Marker");
    ending = GameObject::create("Ending", marker)->addComponent<UIAnimationPulse>();
    ending->autoStart = false;
    time = g->addComponent<TimeManager>();
    time->slowdownMarker = Ref<GameObject>(marker);
    time->slowDownEndingAnimation = Ref<UIAnimation>(ending);
    time->timeEventListener.addPermanentListener([this](TimeManager::TimeEventType t) { events.push_back(name(t)); });
    g->setActive(true);
    frames(1);
  }
  // Frames until the scale settles at `scale` and no ramp runs; how many physics steps that took.
  int stepsUntilSettled(float scale) {
    int steps = 0;
    for (int i = 0; i < 600 && (time->gradual || Time::timeScale() != scale); ++i) {
      double before = Time::fixedTime();
      frames(1);
      steps += int((Time::fixedTime() - before) / Time::fixedDeltaTime() + 0.5);
    }
    return steps;
  }
  GameObject* marker = nullptr;
  UIAnimationPulse* ending = nullptr;
  TimeManager* time = nullptr;
  std::vector<std::string> events;
};

// The ramp in and out per physics step, the stop after the slowed duration, the marker and the
// ending animation, and the events in order; without a ramp the scale switches at once.
TEST_F(SlowMotionTest, RampsInHoldsAndRampsBack) {
  struct Case {
    float graduality;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {0.25f, {"START", "START_GRADUAL_ENDED", "END", "END_GRADUAL_ENDED"}},
      {0.0f, {"START", "END"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.graduality);
    events.clear();
    time->slowDownGradualityTime = c.graduality;
    EXPECT_FALSE(marker->activeSelf()) << "hidden at start";
    time->startSlowdown(0.2f, 3.0f);
    const double slowedStart = Time::time();
    EXPECT_TRUE(marker->activeSelf());
    if (c.graduality > 0) {
      // 0.25 s of physics steps: the scale falls a step at a time and lands on the target.
      int steps = stepsUntilSettled(0.2f);
      EXPECT_NEAR(steps, int(0.25f / Time::fixedDeltaTime()), 2);
    } else {
      EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    }
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    time->startSlowdown(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f) << "a second slow motion is ignored";

    // 3 s of slowed game time from the start: the ending plays over its last 30%.
    double endingAt = -1;
    while (time->slowdown && Time::time() - slowedStart < 4) {
      frames(1);
      if (ending->started && endingAt < 0) endingAt = Time::time() - slowedStart;
    }
    EXPECT_FALSE(time->slowdown);
    EXPECT_NEAR(Time::time() - slowedStart, 3.0, 0.1);
    // Over the last 30% of the duration, counted from the end of the ramp in.
    EXPECT_NEAR(endingAt, c.graduality + 0.7 * 3.0, 0.1);
    stepsUntilSettled(1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(ending->started);
    EXPECT_EQ(events, c.events);
  }
  time->stopSlowdownAfter(1);
  time->stopSlowdown();
  EXPECT_EQ(events.size(), 2u) << "stopping while not slowed does nothing";
}

// A stop during the ramp in turns it round at once; stopSlowdownAfter moves the stop.
TEST_F(SlowMotionTest, StopDuringTheRampAndAMovedStop) {
  time->startSlowdown(0.2f);
  frames(3);
  ASSERT_TRUE(time->gradual);
  time->stopSlowdown();
  stepsUntilSettled(1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"START", "END", "END_GRADUAL_ENDED"}));

  events.clear();
  time->slowDownGradualityTime = 0;
  time->startSlowdown(0.5f, 10.0f);
  time->stopSlowdownAfter(0.5f);
  double start = Time::time();
  while (time->slowdown && Time::time() - start < 11) frames(1);
  EXPECT_NEAR(Time::time() - start, 0.5, 0.05);
}

// A run started while a slow motion plays notes the game's own pace, so the cancel question
// gives back normal time and not the slowed one.
TEST_F(SlowMotionTest, ARunStartedInSlowMotionKeepsTheNormalPace) {
  time->slowDownGradualityTime = 0;
  time->startSlowdown(0.35f, 5.0f);
  Participant* p = addParticipant("P");
  collect();
  ASSERT_TRUE(manager->startGameplay());
  time->stopSlowdown();
  manager->startCancelGameplay();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  manager->cancelGameplayMessage.readyCallback->invoke(MessageBox::Result::OK);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  p->ready = true;
}

class FrameRateTest : public RunTest {
protected:
  FrameRateMonitor* monitor(bool onlyAtEnd, bool oncePerSession = false) {
    GameObject* g = GameObject::create("Monitor");
    g->setActive(false);
    auto* m = g->addComponent<FrameRateMonitor>();
    m->showWarningOnlyAtEnd = onlyAtEnd;
    m->onlyShowOncePerSession = oncePerSession;
    m->fpsWarningEvent.addPermanentListener([this] { warnings.push_back(frame); });
    g->setActive(true);
    return m;
  }
  // Feeds `n` frames at `fps` to a tracking monitor.
  void feed(FrameRateMonitor* m, int n, float fps) {
    for (int i = 0; i < n; ++i, ++frame) m->sample(1.0f / fps);
  }
  int frame = 0;
  std::vector<int> warnings;  // the frame of each warning
};

// Averages start with a full ring; two low spells warn once (at the second, or at the run's end);
// one spell warns at the end only when the run's mean stayed low; a fast run never warns.
TEST_F(FrameRateTest, WarnsOnRepeatedOrLastingLowFrameRates) {
  struct Phase {
    int frames;
    float fps;
  };
  struct Case {
    const char* what;
    bool onlyAtEnd;
    std::vector<Phase> phases;
    std::vector<int> warnings;  // frames; -1: at the run's end
  };
  const Case cases[] = {
      {"first 24 frames are not averaged", false, {{24, 5}}, {}},
      {"two drops", false, {{40, 60}, {40, 10}, {40, 60}, {40, 10}, {40, 60}}, {135}},
      {"two drops, told at the end", true, {{40, 60}, {40, 10}, {40, 60}, {40, 10}, {40, 60}}, {-1}},
      {"one short drop in a fast run", false, {{200, 60}, {30, 20}, {200, 60}}, {}},
      {"one lasting drop", false, {{40, 60}, {300, 20}}, {-1}},
      {"always fast", false, {{500, 90}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame = 0;
    warnings.clear();
    FrameRateMonitor* m = monitor(c.onlyAtEnd);
    m->gameplayStarted();
    for (const Phase& p : c.phases) feed(m, p.frames, p.fps);
    int end = frame;
    m->gameplayExit();
    std::vector<int> expected = c.warnings;
    for (int& w : expected)
      if (w < 0) w = end;
    EXPECT_EQ(warnings, expected);
    Object::destroy(m->gameObject());
    frames(1);
  }
}

TEST_F(FrameRateTest, OncePerSessionAndOnlyInItsBuilds) {
  FrameRateMonitor* m = monitor(false, true);
  for (int run = 0; run < 2; ++run) {
    m->gameplayStarted();
    feed(m, 100, 10);
    m->gameplayCancelled();
  }
  EXPECT_EQ(warnings.size(), 1u) << "a second slow run in the same launch raises nothing";

  // Tracking never starts in a build its mask leaves out (no Version: only the platform flag).
  FrameRateMonitor* off = monitor(false);
  off->activeIn.android = false;
  off->gameplayStarted();
  EXPECT_FALSE(off->trackerActivate);
  off->sample(0);  // a zero-length frame is skipped, tracking or not
}

// Without a recording back end every operation stays inert; the game manager's calls reach it.
TEST_F(RunTest, ReplayRecorderIsInertWithoutABackEnd) {
  auto* recorder = GameObject::create("Recorder")->addComponent<ReplayRecorder>();
  EXPECT_FALSE(recorder->canViewRecording());
  recorder->playLastRecording();
  recorder->shareLastRecording();
  recorder->saveLastRecordingToCameraRoll();
  recorder->startRecording();
  recorder->markHilight(5);
  EXPECT_EQ(recorder->capturesTaken, 0);
  bool called = false;
  recorder->getLastRecordingThumbnail([&](std::shared_ptr<Texture> image) { called = !image; });
  EXPECT_TRUE(called) << "the thumbnail answer is always no image";
  for (const std::string& e : journal()) EXPECT_NE(e.find("#ReplayRecorder_"), 0u) << e;

  // With a back end (as a platform would give) the bookkeeping follows the run: the cancel
  // question pauses, the answer's continue goes on, the run's end stops with a highlight.
  SettingsManager::disableRecording = SettingsManager::disableUserActions = false;
  recorder->ready = true;
  recorder->startRecording();
  EXPECT_EQ(recorder->hilightTime, -1);
  Participant* p = addParticipant("P");
  collect();
  ASSERT_TRUE(manager->startGameplay());
  frames(30);
  manager->startCancelGameplay();
  EXPECT_GT(recorder->pauseStartTime, recorder->recordingStartTime);
  frames(30);
  manager->cancelGameplayMessage.readyCallback->invoke(MessageBox::Result::CANCEL);
  EXPECT_GE(recorder->hilightTime, 0) << "the end actions stopped the recording";
  p->ready = true;
  SettingsManager::disableRecording = SettingsManager::disableUserActions = true;
}

// The thumbnail stays disabled while the recorder has none; one that arrives shows at its ratio.
TEST_F(RunTest, ReplayThumbnailShowsOnlyAnArrivedImage) {
  GameObject::create("Recorder")->addComponent<ReplayRecorder>();
  GameObject* g = GameObject::create("Thumb");
  g->setActive(false);
  g->addComponent<RectTransform>();
  auto* image = g->addComponent<RawImage>();
  auto* fitter = g->addComponent<RatioKeeper>();
  auto* thumb = g->addComponent<ReplayThumbnail>();
  thumb->image = Ref<RawImage>(image);
  thumb->aspectRatioFitter = Ref<RatioKeeper>(fitter);
  g->setActive(true);
  EXPECT_FALSE(image->enabled());
  thumb->shareThumbnail();
  thumb->setThumbnail(Texture::fromPixels(2, 1, std::vector<uint8_t>(8, 255)));
  EXPECT_TRUE(image->enabled());
  EXPECT_FLOAT_EQ(fitter->ratio, 2.0f);
  thumb->updateThumbnail();
  EXPECT_FALSE(image->enabled()) << "the recorder answers with no image";
}

// The replay control shows only with a recording to view: never on this platform.
TEST_F(RunTest, TheReplayControlShowsOnlyWithARecording) {
  auto* recorder = GameObject::create("Recorder")->addComponent<ReplayRecorder>();
  GameObject* control = GameObject::create("Watch");
  GameObject* g = GameObject::create("Shower");
  g->setActive(false);
  auto* shower = g->addComponent<ActivateIfRecordingAvailable>();
  shower->target = Ref<GameObject>(control);
  shower->disableDuringTorials = true;
  g->setActive(true);
  EXPECT_FALSE(control->activeSelf());
  recorder->ready = recorder->hasRecording = true;
  g->setActive(false);
  g->setActive(true);
  EXPECT_TRUE(control->activeSelf()) << "no tutorial page is up";
  recorder->discardRecording();
  g->setActive(false);
  g->setActive(true);
  EXPECT_FALSE(control->activeSelf());
}

}  // namespace runtest
