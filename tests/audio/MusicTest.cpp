/*
 * Checks cue file parsing, the cue and beat reports of AudioEvents, and how MusicManager starts,
 * stops, mutes and delays tracks. Tests of the reports place the audio source at a chosen sample
 * position, run one frame and compare what the callbacks recorded as text. The manager tests share
 * three tracks under one root, of which only Cued has AudioEvents. Positions are in samples at
 * 6000 Hz, so one engine frame advances a playing track by 100.
 */
#include <gtest/gtest.h>

#include "AudioTestWorld.h"
#include "audio/AudioEvents.h"
#include "audio/Music.h"
#include "audio/MusicManager.h"
#include "engine/core/Log.h"

using namespace engine;

namespace audiotest {
namespace {

using Time_ = AudioEvents::AudioEventTime;
using Beat = AudioEvents::AudioBeatType;

TEST(AudioEventsCueFile, ParsesGoodLinesAndSkipsBadOnes) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::tuple<float, float, std::string>> cues;
  };
  // Every single tab or space ends a field, so two spaces in a row leave an empty field between
  // them. A line needs a start, an end and a label field; the label may be empty, but the times
  // must be numbers and the start must not be negative. Both CR and LF end a line, and a bad line
  // drops only itself.
  const Case cases[] = {
      {"tabs", "12.5\t14.0\tintro", {{12.5f, 14.0f, "intro"}}},
      {"single spaces", "1.0 2.5 drop", {{1.0f, 2.5f, "drop"}}},
      {"two spaces make an empty end time", "1.0  2.5 drop", {}},
      {"two numbers only", "1.0\t2.5", {}},
      {"negative start", "-1\t2.5\tx", {}},
      {"word as start", "intro\t2.5\tx", {}},
      {"extra fields ignored", "0.5\t1\tA\tmore words", {{0.5f, 1.0f, "A"}}},
      {"CR, LF and empty lines", "0\t1\tA\r\n\r\n2\t3\tB\r4\t5\tC\n", {{0, 1, "A"}, {2, 3, "B"}, {4, 5, "C"}}},
      {"good lines around bad ones", "0\t1\tA\nbad line here\n2\tx\tB\n3\t4\tC", {{0, 1, "A"}, {3, 4, "C"}}},
      {"empty label field still counts", "0\t1\t", {{0, 1, ""}}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) {
    auto got = AudioEvents::parseEvents(c.text);
    // The sizes must match before the loop, which indexes the expected cues by the parsed ones.
    ASSERT_EQ(got.size(), c.cues.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].startTime, std::get<0>(c.cues[i])) << c.what;
      EXPECT_FLOAT_EQ(got[i].endTime, std::get<1>(c.cues[i])) << c.what;
      EXPECT_EQ(got[i].message, std::get<2>(c.cues[i])) << c.what;
    }
  }
}

// Adds track building and report recording to the audio world. A test calls record once for a
// track and then at for each position; at clears the shared reports list first, so its result
// holds one frame's reports only.
class MusicTest : public AudioTestWorld {
protected:
  static constexpr int kRate = 6000;  // 100 clip frames per engine frame

  // A track object under `parent` with an audio source, optionally with AudioEvents.
  Music* track(const std::string& name, GameObject* parent, bool withEvents, float seconds = 20) {
    // Music is added last, when the source and the optional AudioEvents are already on the object.
    // Tests use its audioSource and audioEvents right after this call, without a frame in between.
    GameObject* o = GameObject::create(name, parent);
    auto* s = o->addComponent<AudioSource>();
    s->playOnAwake = false;
    s->setClip(clip(name, seconds, kRate));
    if (withEvents) {
      auto* e = o->addComponent<AudioEvents>();
      e->clip = s->clip();
      e->predictTime = false;
    }
    return o->addComponent<Music>();
  }
  // Records every report of an AudioEvents as text.
  void record(AudioEvents* e) {
    // The enum value picks the word, so the order of the names must follow the enum. A loop report
    // may come without a cue, and then the word stands alone.
    e->eventsCallback.addPermanentListener([this](const AudioEvents::AudioEventData* cue, Time_ t) {
      const char* kind[] = {"START", "END", "LOOP"};
      reports.push_back(std::string(kind[int(t)]) + (cue ? " " + cue->message : ""));
    });
    e->beatsCallback.addPermanentListener([this](const AudioEvents::AudioBeatData& d, Beat b) {
      const char* kind[] = {"M", "B", "T"};
      // The text reads measure, beat, tick, all counted from 0: B0.1.0 is the second beat of the
      // first measure.
      reports.push_back(std::string(kind[int(b)]) + std::to_string(d.measureNumber) + "." +
                        std::to_string(d.beatNumber) + "." + std::to_string(d.tickNumber));
    });
  }
  // Puts the source at `seconds` and runs one frame; the reports of that frame.
  std::vector<std::string> at(AudioSource* s, double seconds) {
    reports.clear();
    // Adding 0.5 rounds to the nearest sample, so that a product just under a whole number is not
    // cut down to the sample before it.
    s->setTimeSamples(int64_t(seconds * kRate + 0.5));
    frames(1);
    return reports;
  }

  std::vector<std::string> reports;
};

TEST_F(MusicTest, BeatClockAtKnownSamplePositions) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    int bpm, upper, ticks;
    std::vector<std::pair<double, V>> steps;
  };
  // At 120 beats a minute a beat lasts 0.5 s and a measure of four lasts 2 s; with four ticks per
  // beat a tick lasts 0.125 s. At 90 a beat lasts 0.6667 s, so 0.667 and 1.334 lie just past the
  // second and third beats. Where a tick, a beat and a measure coincide, only the largest is
  // reported. The last case stays at 1 s and needs three frames to report the steps it missed.
  const Case cases[] = {
      {"4/4 at 120",
       120,
       4,
       1,
       {{0.0, {"M0.0.0"}}, {0.49, {}}, {0.5, {"B0.1.0"}}, {1.0, {"B0.2.0"}}, {1.5, {"B0.3.0"}}, {2.0, {"M1.0.0"}}}},
      {"3/4 at 90",
       90,
       3,
       1,
       {{0.0, {"M0.0.0"}}, {0.667, {"B0.1.0"}}, {1.334, {"B0.2.0"}}, {2.0, {"M1.0.0"}}, {2.5, {}}}},
      {"four ticks per beat",
       120,
       4,
       4,
       {{0.0, {"M0.0.0"}}, {0.125, {"T0.0.1"}}, {0.25, {"T0.0.2"}}, {0.375, {"T0.0.3"}}, {0.5, {"B0.1.0"}}}},
      {"a late clock catches up one step a frame", 120, 4, 1, {{1.0, {"M0.0.0"}}, {1.0, {"B0.1.0"}}, {1.0, {"B0.2.0"}}, {1.0, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Music* m = track(c.what, nullptr, true);
    AudioEvents* e = m->audioEvents.get();
    // Keeps loop reports out of the lists, which hold beats only.
    e->reportAudioLoop = false;
    e->beatData.timeSignatureBPM = c.bpm;
    e->beatData.timeSignatureUpper = c.upper;
    e->beatData.ticksPerBeat = c.ticks;
    record(e);
    m->play();
    ASSERT_TRUE(e->running());
    for (auto& [t, want] : c.steps) EXPECT_EQ(at(m->audioSource.get(), t), want) << "at " << t;
    Object::destroyImmediate(m->gameObject());
  }
}

TEST_F(MusicTest, CuesStartEndAndFireAgainAfterALoop) {
  // The file must exist before the first frame, when start reads it. The component is given the
  // path without the .txt ending.
  writeContent("music/menu.txt", "0.2\t0.4\ta\n1.0\t1.2\tb\n1.0\t3.0\tc\n");
  Music* m = track("Menu", nullptr, true, 4);
  AudioEvents* e = m->audioEvents.get();
  e->reportBeats = false;
  e->loop = true;
  e->eventResourceFile = "music/menu";
  record(e);
  frames(1);  // start loads the cues
  ASSERT_TRUE(e->events().has_value());
  ASSERT_EQ(e->events()->size(), 3u);
  m->play();
  AudioSource* s = m->audioSource.get();
  using V = std::vector<std::string>;
  EXPECT_EQ(at(s, 0.1), V{});
  EXPECT_EQ(at(s, 0.2), V{"START a"});
  EXPECT_EQ(at(s, 0.5), V{"END a"});
  // The extra parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(at(s, 1.1), (V{"START b", "START c"})) << "several cues start in one frame";
  EXPECT_EQ(at(s, 1.3), V{"END b"});
  // Cue c runs until 3.0 and is still open here, yet the jump back reports only the loop and no
  // end for c. Afterwards a can start again.
  EXPECT_EQ(at(s, 0.1), V{"LOOP"}) << "back before the last start: the cues wrap";
  EXPECT_EQ(at(s, 0.3), V{"START a"});
}

TEST_F(MusicTest, MissingCueFileKeepsEarlierCues) {
  writeContent("cues.txt", "0\t1\tA\n");
  Music* m = track("T", nullptr, true);
  AudioEvents* e = m->audioEvents.get();
  e->loadEventsFrom("cues");
  ASSERT_EQ(e->events()->size(), 1u);
  // A failed load is silent until printErrors is set, and neither attempt touches the cue loaded
  // before.
  LogCapture log;
  e->loadEventsFrom("none");
  EXPECT_EQ(log.count(LogLevel::Error), 0);
  e->printErrors = true;
  e->loadEventsFrom("none");
  EXPECT_TRUE(log.contains(LogLevel::Error, "Error loading AudioEvent textfile from Resources: none"));
  EXPECT_EQ(e->events()->size(), 1u);
}

class MusicManagerTest : public MusicTest {
protected:
  // The tracks are made before the manager, which already counts all three of them without a frame
  // having run.
  void SetUp() override {
    MusicTest::SetUp();
    root = GameObject::create("Music");
    a = track("A", root, false);
    b = track("B", root, false);
    cued = track("Cued", root, true);
    manager = root->addComponent<MusicManager>();
  }
  GameObject* root = nullptr;
  Music *a = nullptr, *b = nullptr, *cued = nullptr;
  MusicManager* manager = nullptr;
};

TEST_F(MusicManagerTest, PlayOnlyStopsEveryOtherTrack) {
  ASSERT_EQ(manager->musicCount(), 3u);
  manager->play("A");
  manager->play("Cued");
  frames(2);
  ASSERT_TRUE(a->isPlaying());
  manager->playOnly("B");
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FALSE(cued->isPlaying());
  EXPECT_FALSE(cued->audioEvents->running());
  EXPECT_TRUE(b->isPlaying());
  EXPECT_EQ(manager->getLastPlayedMusic(), b);
  // An unknown id still stops the others: B falls silent although nothing replaces it.
  manager->playOnly("Nope");
  EXPECT_FALSE(manager->isPlaying("B"));
  EXPECT_FALSE(manager->isPlaying("Nope"));
  EXPECT_FALSE(manager->isPlaying(""));
}

TEST_F(MusicManagerTest, MissingIdIsLoggedOnlyWhenAsked) {
  LogCapture log;
  manager->play("Nope");
  EXPECT_EQ(log.count(LogLevel::Error), 0);
  manager->reportMissingIds = true;
  manager->play("Nope");
  EXPECT_TRUE(log.contains(LogLevel::Error, "Missing Music with ID: Nope"));
}

TEST_F(MusicManagerTest, ContinuePositionResumesWhereItStopped) {
  // With continuePosition a stop only pauses, and the next play goes on from sample 60000 or
  // later. Without it the track begins again, so its position is below one second, 6000 samples.
  for (bool cont : {true, false}) {
    a->continuePosition = cont;
    manager->play("A");
    a->audioSource->setTimeSamples(10 * kRate);
    frames(1);
    manager->stop("A");
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(a->isPaused(), cont);
    manager->play("A");
    int64_t pos = a->audioSource->timeSamples();
    if (cont) {
      EXPECT_GE(pos, 10 * kRate);
    } else {
      EXPECT_LT(pos, kRate);
    }
    manager->stop("A");
    // The manager's stop only pauses in the first round, so the source is stopped outright before
    // the second.
    a->audioSource->stop();
  }
}

// A play asked for while muted is dropped rather than kept for later, so unmuting leaves the track
// silent until it is played again.
TEST_F(MusicManagerTest, MuteAllStopsAndUnmuteStartsNothing) {
  manager->play("A");
  manager->muteAll();
  EXPECT_FALSE(a->isPlaying());
  manager->play("A");
  EXPECT_FALSE(a->isPlaying());
  manager->unMuteAll();
  EXPECT_FALSE(a->isPlaying());
  manager->play("A");
  EXPECT_TRUE(a->isPlaying());
}

TEST_F(MusicManagerTest, PlayAtEventWaitsForTheNamedCue) {
  writeContent("cues.txt", "0.5\t0.6\tx\n1.0\t1.5\tgo\n");
  cued->audioEvents->loadEventsFrom("cues");
  cued->audioEvents->reportBeats = false;
  manager->play("Cued");
  bool called = false;
  manager->playAtEvent("B", std::string("go"), true, [&] { called = true; });
  // B counts as the last played track as soon as it is scheduled, though it is not heard until the
  // cue.
  EXPECT_EQ(manager->getLastPlayedMusic(), b);
  AudioSource* s = cued->audioSource.get();
  // At 0.55 cue x has started, at 0.7 it has ended, and at 1.0 the awaited cue begins.
  at(s, 0.55);
  EXPECT_FALSE(b->isPlaying()) << "another cue's start does not count";
  at(s, 0.7);
  EXPECT_FALSE(b->isPlaying()) << "nor a cue end";
  at(s, 1.0);
  EXPECT_TRUE(b->isPlaying());
  EXPECT_TRUE(called);
  EXPECT_FALSE(cued->isPlaying()) << "solo stops the others";
}

// Track A has no AudioEvents and so no cue to wait for. B therefore starts within the call, and
// the solo argument stops A.
TEST_F(MusicManagerTest, PlayAtAnyEventStartsAtOnceWithoutAudioEvents) {
  manager->play("A");
  manager->playAtAnyEvent("B", true);
  EXPECT_TRUE(b->isPlaying());
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(MusicManagerTest, DelayedPlayRunsTheCallbackOnce) {
  int calls = 0;
  b->playDelayed(0.5f, [&] { ++calls; });
  // The delay of 0.5 s is 30 frames: after 20 the track is still silent, after 32 it plays.
  frames(20);
  EXPECT_FALSE(b->isPlaying());
  frames(12);
  EXPECT_TRUE(b->isPlaying());
  EXPECT_EQ(calls, 1);
  b->stop();
  // The callback belonged to the delayed play alone; a later ordinary play must not run it again.
  b->play();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace audiotest
