/*
 * Checks sound effects from the single play up to the manager: the gates that may refuse a play,
 * the rotation of pooled sources and clips, the pitch and follow-up modifiers, and lookup by id.
 * Effects are built on inactive objects so that awake sees their settings, and the manager is
 * added after the effects it should know. An accepted play shows in lastPlayTime or
 * currentAudioSource, a refused one leaves them as they were. Plays are kept apart by at least one
 * frame unless a test is about the repeat rule itself.
 */
#include <gtest/gtest.h>

#include "AudioTestWorld.h"
#include "audio/SoundFXManager.h"
#include "audio/SoundFXModifierChain.h"
#include "audio/SoundFXModifierRisingPitch.h"
#include "audio/SoundFXMulti.h"
#include "audio/SoundFXSingle.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace engine;

namespace audiotest {
namespace {

// Supplies builders for single and multi-clip effects and for the manager, all going through
// addBeforeAwake. They live under one root object, which also carries the manager.
class SoundFXTest : public AudioTestWorld {
protected:
  void SetUp() override {
    AudioTestWorld::SetUp();
    // A fixed seed makes the random clip choices the same on every run.
    Random::global().seed(7);
    root = GameObject::create("Sounds");
  }
  SoundFXSingle* single(const std::string& name, float seconds = 1, GameObject* parent = nullptr,
                        const std::function<void(SoundFXSingle*)>& setup = {}) {
    GameObject* o = objectWithSource(name, parent ? parent : root);
    auto* fx = addBeforeAwake<SoundFXSingle>(o, [&](SoundFXSingle* f) {
      f->clip = clip(name, seconds);
      if (setup) setup(f);
    });
    return fx;
  }
  SoundFXMulti* multi(const std::string& name, int clipCount, const std::function<void(SoundFXMulti*)>& setup) {
    GameObject* o = objectWithSource(name, root);
    return addBeforeAwake<SoundFXMulti>(o, [&](SoundFXMulti* f) {
      // The clips are named by effect and index, such as Choice0 and Choice1, and last 5 s, so
      // they are still playing a few frames later. They are added before setup runs, which can
      // then rely on them.
      for (int i = 0; i < clipCount; ++i) f->clips.push_back(clip(name + std::to_string(i), 5));
      setup(f);
    });
  }
  // Adds the component on an inactive object, sets it up, then activates (awake runs then).
  template <class T>
  T* addBeforeAwake(GameObject* o, const std::function<void(T*)>& setup) {
    o->setActive(false);
    T* c = o->addComponent<T>();
    setup(c);
    o->setActive(true);
    return c;
  }
  SoundFXManager* makeManager(bool report = false, SoundFX* silent = nullptr) {
    // The fallback effect and the report flag are in place before the manager wakes. Passing no
    // silent effect leaves that reference empty.
    return addBeforeAwake<SoundFXManager>(root, [&](SoundFXManager* m) {
      m->reportMissingIds = report;
      m->silentFx = Ref<SoundFX>(silent);
    });
  }
  // Gives the position of a source in the effect's pool, or -1 when it is not one of them.
  static int indexOf(SoundFX* fx, AudioSource* s) {
    const auto& pool = fx->getAudioSources();
    for (size_t i = 0; i < pool.size(); ++i)
      if (pool[i].get() == s) return int(i);
    return -1;
  }

  GameObject* root = nullptr;
};

TEST_F(SoundFXTest, GatesDecideWhichPlaysGoThrough) {
  struct Case {
    const char* what;
    float probability;
    float minimumRepeat;
    bool onlyIfNotPlaying;
    bool mute;
    int framesBefore;   // frames before the first play
    int framesBetween;  // frames between the first and the second play
    bool first, second;
  };
  // Sixty frames make a second. With a minimum of 1 s, a second play after 30 frames (0.5 s) is
  // refused and one after 70 (1.17 s) passes. The clips last 1 s, so after 30 frames the first is
  // still playing and after 80 it has ended. In the opening case the first play comes at 0.5 s and
  // is refused, the second at about 1.67 s and accepted.
  const Case cases[] = {
      // Real time runs on across cases, so the one that needs app start comes first.
      {"first play before the minimum time since start", 1, 1, false, false, 30, 70, false, true},
      {"plain", 1, 0, false, false, 1, 1, true, true},
      {"never at probability 0", 0, 0, false, false, 1, 1, false, false},
      {"repeat inside minimum time", 1, 1, false, false, 90, 30, true, false},
      {"repeat after minimum time", 1, 1, false, false, 90, 70, true, true},
      {"not while still playing", 1, 0, true, false, 1, 30, true, false},
      {"after the clip ended", 1, 0, true, false, 1, 80, true, true},
      {"muted", 1, 0, false, true, 1, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundFXSingle* fx = single(c.what, 1, nullptr, [&](SoundFXSingle* f) {
      f->playPropability = c.probability;
      f->minimumRepeatTime = c.minimumRepeat;
      f->playOnlyIfNotPlaying = c.onlyIfNotPlaying;
      f->mute = c.mute;
    });
    frames(c.framesBefore);
    double before = fx->lastPlayTime();
    fx->play();
    // A changed lastPlayTime is the sign of an accepted play; a refused one must leave it
    // untouched.
    EXPECT_EQ(fx->lastPlayTime() != before, c.first);
    if (c.first) {
      EXPECT_TRUE(fx->currentAudioSource()->isPlaying());
    }
    frames(c.framesBetween);
    before = fx->lastPlayTime();
    fx->play();
    EXPECT_EQ(fx->lastPlayTime() != before, c.second);
    Object::destroyImmediate(fx->gameObject());
  }
}

TEST_F(SoundFXTest, MissingAudioSourceIsReportedAndNeverPlays) {
  LogCapture log;
  GameObject* o = GameObject::create("Bare", root);
  auto* fx = o->addComponent<SoundFXSingle>();
  // The source is looked for when the component is added, so the error is there before any frame
  // runs.
  EXPECT_TRUE(log.contains(LogLevel::Error, "SoundFX Bare is missing audio source as Child"));
  frames(2);
  fx->play();
  EXPECT_EQ(fx->currentAudioSource(), nullptr);
}

TEST_F(SoundFXTest, SwitchPoolRotatesSourcesAndClipsOneByOne) {
  SoundFXMulti* fx = multi("Switch", 2, [](SoundFXMulti* f) {
    f->spoolMode = SoundFX::SpoolMode::SWITCH;
    f->spoolAmount = 4;
  });
  ASSERT_EQ(fx->getAudioSources().size(), 4u);
  frames(1);
  // The pool moves on before it plays, so the first play uses source 1 and source 0 comes round
  // fourth. Clips start at 0 and alternate on their own count, independent of the four sources.
  const int wantSource[] = {1, 2, 3, 0, 1};
  const int wantClip[] = {0, 1, 0, 1, 0};
  for (int i = 0; i < 5; ++i) {
    frames(1);  // the repeat test is strict: two plays in one frame's real time are one too many
    fx->play();
    AudioSource* s = fx->currentAudioSource();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(indexOf(fx, s), wantSource[i]) << "play " << i;
    EXPECT_EQ(s->clip(), fx->clips[size_t(wantClip[i])]) << "play " << i;
  }
}

// With the default spool mode the pool's size follows the clip list, and source i keeps clip i.
TEST_F(SoundFXTest, OneForEachBuildsASourcePerClip) {
  SoundFXMulti* fx = multi("Each", 3, [](SoundFXMulti*) {});
  ASSERT_EQ(fx->getAudioSources().size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(fx->getAudioSources()[i]->clip(), fx->clips[i]);
  // Copies sit below the effect, not inside the first source's object.
  for (auto& s : fx->getAudioSources()) EXPECT_EQ(s->gameObject()->parent(), fx->gameObject());
}

TEST_F(SoundFXTest, RandomSwitchNeverRepeatsTheLastClip) {
  for (int clips : {1, 2, 3}) {
    SoundFXMulti* fx = multi("Random" + std::to_string(clips), clips, [](SoundFXMulti* f) {
      f->spoolMode = SoundFX::SpoolMode::SWITCH;
      f->spoolAmount = 2;
      f->mode = SoundFXMulti::Mode::RANDOM;
    });
    frames(1);
    // No clip has index -2, so the first play cannot be taken for a repeat.
    int last = -2;
    for (int i = 0; i < 40; ++i) {
      frames(1);
      fx->play();
      int now = fx->lastClipIndex;
      // A single clip has no alternative and must repeat; from two clips on, the same index may
      // not come twice in a row.
      if (clips == 1) {
        EXPECT_EQ(now, 0);
      } else {
        EXPECT_NE(now, last) << clips << " clips, play " << i;
      }
      last = now;
    }
  }
}

TEST_F(SoundFXTest, ManualHigherClipMayStartOverALowerOne) {
  SoundFXMulti* fx = multi("Manual", 4, [](SoundFXMulti* f) {
    f->mode = SoundFXMulti::Mode::MANUAL;
    f->playManualOnlyIfNoneOrSmallerIsPlaying = true;
    // The long repeat time shows that this option goes around it: the first play passes one frame
    // after creation, and clip 3 passes one frame after clip 2. Clip 1 is refused because clip 2
    // is higher and still playing.
    f->minimumRepeatTime = 10;
  });
  frames(1);
  fx->setClipIndex(2)->play();
  EXPECT_EQ(fx->lastClipIndex, 2);
  double t = fx->lastPlayTime();
  frames(1);
  fx->setClipIndex(1)->play();
  EXPECT_EQ(fx->lastPlayTime(), t) << "a lower clip never starts over a higher one";
  fx->setClipIndex(3)->play();
  EXPECT_NE(fx->lastPlayTime(), t) << "a higher clip passes even inside the repeat time";
  EXPECT_EQ(fx->lastClipIndex, 3);
}

TEST_F(SoundFXTest, ClipChoiceByNormalizedIndexAndName) {
  SoundFXMulti* fx = multi("Choice", 5, [](SoundFXMulti* f) { f->mode = SoundFXMulti::Mode::MANUAL; });
  struct Case {
    float x;
    int index;
  };
  // The fraction is multiplied by the five clips and cut to a whole index: 0.5 gives 2.5 and so 2,
  // 0.19 gives 0.95 and so 0. The value 1 would give 5, past the end, and is held at 4.
  for (Case c : {Case{0, 0}, Case{0.5f, 2}, Case{0.99f, 4}, Case{1, 4}, Case{0.19f, 0}}) {
    fx->setClipNormalizedIndex(c.x);
    EXPECT_EQ(fx->manualClipIndex, c.index) << c.x;
  }
  fx->clips[3] = clip("Choice1", 1);  // two clips now share a name: the last one wins
  fx->setClipIndexWithName("Choice1");
  EXPECT_EQ(fx->manualClipIndex, 3);
  // An unknown name does not keep the earlier choice; it sets the index to -1, for which a manual
  // effect plays nothing.
  fx->setClipIndexWithName("nothing");
  EXPECT_EQ(fx->manualClipIndex, -1);
  frames(1);
  fx->play();
  EXPECT_EQ(fx->currentAudioSource(), nullptr) << "no clip chosen: MANUAL plays nothing";
}

TEST_F(SoundFXTest, RisingPitchClimbsCapsAndResetsAfterAPause) {
  SoundFXModifierRisingPitch* rising = nullptr;
  SoundFXSingle* fx = single("Rise", 0.05f, nullptr, [&](SoundFXSingle* f) {
    rising = f->gameObject()->addComponent<SoundFXModifierRisingPitch>();
    f->modifier = Ref<SoundFXModifier>(rising);
  });
  frames(1);
  std::vector<float> pitches;
  for (int i = 0; i < 10; ++i) {
    fx->play();
    pitches.push_back(fx->currentAudioSource()->pitch());
    // Six frames are 0.1 s, longer than the 0.05 s clip but far short of the pause that resets the
    // climb.
    frames(6);
  }
  // Each play adds 0.1 to the pitch. The ninth would reach 1.8 and is held at the cap of 1.75.
  const float want[] = {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.75f, 1.75f};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(pitches[size_t(i)], want[i], 1e-4) << i;
  // A play without a pitch keeps the source's raised pitch only when no modifier sets it;
  // here the chain sets it again.
  frames(121);
  fx->play();
  EXPECT_NEAR(fx->currentAudioSource()->pitch(), 1.0f, 1e-4) << "2 s pause starts over";
}

TEST_F(SoundFXTest, SetStepDrivesAManualRisingPitch) {
  SoundFXModifierRisingPitch* rising = nullptr;
  SoundFXSingle* fx = single("Streak", 1, nullptr, [&](SoundFXSingle* f) {
    rising = f->gameObject()->addComponent<SoundFXModifierRisingPitch>();
    // With the automatic climb off, the pitch follows the last setStep alone.
    rising->automatic = false;
    f->modifier = Ref<SoundFXModifier>(rising);
  });
  frames(1);
  struct Case {
    int n;
    float pitch;
  };
  // The pitch is 1 + 0.1 * step, so step 3 gives 1.3. Step 20 would give 3 and is capped at 1.75,
  // and the following step 2 shows that a capped value does not stick.
  for (Case c : {Case{0, 1.0f}, Case{3, 1.3f}, Case{7, 1.7f}, Case{20, 1.75f}, Case{2, 1.2f}}) {
    rising->setStep(c.n);
    frames(1);
    fx->play();
    EXPECT_NEAR(fx->currentAudioSource()->pitch(), c.pitch, 1e-4) << c.n;
    frames(1);
    fx->play();  // no automatic climb between plays
    EXPECT_NEAR(fx->currentAudioSource()->pitch(), c.pitch, 1e-4) << c.n;
  }
}

TEST_F(SoundFXTest, TwoPlaysInOneFrameAreOneTooMany) {
  SoundFXSingle* fx = single("Twice");
  frames(1);
  fx->play();
  double t = fx->lastPlayTime();
  // Proves that the first play was accepted; otherwise the silence at the end would say nothing
  // about the second.
  ASSERT_GT(t, 0);
  AudioSource* s = fx->currentAudioSource();
  // The source is stopped by hand, so that if it plays at the end, only the second call can have
  // started it.
  s->stop();
  fx->play();
  EXPECT_FALSE(s->isPlaying()) << "no real time passed: the strict repeat test drops it";
}

TEST_F(SoundFXTest, VolumeFactorAndKeptPitch) {
  SoundFXSingle* fx = single("Kill", 1, nullptr, {});
  fx->getAudioSources()[0]->setPitch(1.4f);
  frames(1);
  fx->play(0.25f);
  AudioSource* s = fx->currentAudioSource();
  EXPECT_FLOAT_EQ(s->volume(), 0.25f);
  EXPECT_FLOAT_EQ(s->pitch(), 1.4f) << "no pitch given keeps the source's";
  frames(1);
  fx->play(0.5f, 0.8f);
  EXPECT_FLOAT_EQ(s->pitch(), 0.8f);
  frames(1);
  // A play without arguments sets both volume and pitch to 1, unlike play(0.25f) above, which left
  // the pitch alone.
  fx->play();
  EXPECT_FLOAT_EQ(s->volume(), 1.0f);
  EXPECT_FLOAT_EQ(s->pitch(), 1.0f);
}

TEST_F(SoundFXTest, ManagerPlaysRegisteredIdsOnlyAndSilentEffectForMissingOnes) {
  SoundFXSingle* hit = single("Hit");
  SoundFXSingle* silent = single("Silent");
  LogCapture log;
  single("Hit");  // a second effect of the same name
  SoundFXManager* m = makeManager(false, silent);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Double Sound FX, name: Hit"));
  EXPECT_EQ(m->getSoundFX("Hit"), hit) << "the first keeps the id";
  frames(1);
  struct Case {
    const char* id;
    bool report;
    SoundFX* expect;
  };
  // An empty id gives no effect even with reporting on. An unknown id gives the silent effect only
  // when reportMissingIds is set, and a known id is not affected by the flag.
  const Case cases[] = {{"", false, nullptr}, {"", true, nullptr}, {"Nope", false, nullptr},
                        {"Nope", true, silent}, {"Hit", false, hit}, {"Hit", true, hit}};
  for (const Case& c : cases) {
    m->reportMissingIds = c.report;
    EXPECT_EQ(m->getSoundFX(c.id), c.expect) << c.id << " " << c.report;
  }
  m->reportMissingIds = false;
  m->play("Nope");
  m->play("");
  // Neither call above reached an effect, the silent one included, since reporting was off.
  EXPECT_EQ(hit->currentAudioSource(), nullptr);
  EXPECT_EQ(silent->currentAudioSource(), nullptr);
  m->reportMissingIds = true;
  m->play("Nope");
  EXPECT_NE(silent->currentAudioSource(), nullptr) << "missing ids play the silent effect";
  m->play("Hit");
  EXPECT_NE(hit->currentAudioSource(), nullptr);
  EXPECT_FALSE(log.contains(LogLevel::Error, "Nope")) << "missing ids are not logged";
}

TEST_F(SoundFXTest, MultiLookupOnlyAnswersMultiClipEffects) {
  single("One");
  SoundFXMulti* many = multi("Many", 2, [](SoundFXMulti*) {});
  SoundFXMulti* silentMulti = multi("SilentMulti", 1, [](SoundFXMulti*) {});
  SoundFXManager* m = makeManager();
  m->silentMultiFx = Ref<SoundFXMulti>(silentMulti);
  EXPECT_EQ(m->getSoundFXMulti("Many"), many);
  EXPECT_EQ(m->getSoundFXMulti(""), nullptr);
  // One exists but is a single-clip effect, so the multi lookup treats it like an unknown id.
  EXPECT_EQ(m->getSoundFXMulti("One"), nullptr);
  EXPECT_EQ(m->getSoundFXMulti("Nope"), nullptr);
  m->reportMissingIds = true;
  // With reporting on, the wrong kind and the unknown id both get the silent multi effect, while
  // the empty id still gets null.
  EXPECT_EQ(m->getSoundFXMulti("One"), silentMulti);
  EXPECT_EQ(m->getSoundFXMulti("Nope"), silentMulti);
  EXPECT_EQ(m->getSoundFXMulti(""), nullptr);
}

TEST_F(SoundFXTest, DelayedPlayRunsOnceAfterTheDelayAndIsReplacedByALaterOne) {
  SoundFXSingle* fx = single("Later");
  SoundFXManager* m = makeManager();
  frames(1);
  m->delayedPlay("Later", 0);
  EXPECT_NE(fx->currentAudioSource(), nullptr) << "delay 0 plays at once";
  m->stop("Later");
  EXPECT_EQ(fx->currentAudioSource(), nullptr);
  // Half a second is 30 frames, and _delayed tells that a play is waiting.
  m->delayedPlay("Later", 0.5f);
  EXPECT_TRUE(fx->_delayed());
  frames(20);
  m->delayedPlay("Later", 0.5f);  // replaces: starts counting again
  frames(20);
  // Forty frames have passed since the first request, enough for it to have fired, but only 20
  // since the one that replaced it.
  EXPECT_EQ(fx->currentAudioSource(), nullptr);
  // This makes 35 frames since the second request, past its 30.
  frames(15);
  EXPECT_NE(fx->currentAudioSource(), nullptr);
  m->stop("Later");
  m->delayedPlay("Later", 0.5f);
  m->cancelDelayedPlay("Later");
  EXPECT_FALSE(fx->_delayed());
  // Waits twice the delay to be sure that the cancelled play does not come late.
  frames(60);
  EXPECT_EQ(fx->currentAudioSource(), nullptr);
}

TEST_F(SoundFXTest, FollowUpPlaysTogetherOrAfterTheFirstClip) {
  SoundFXSingle* next = single("Next");
  SoundFXModifierChain* chain = nullptr;
  SoundFXSingle* first = single("First", 1.5f, nullptr, [&](SoundFXSingle* f) {
    chain = f->gameObject()->addComponent<SoundFXModifierChain>();
    chain->nextSoundFxId = "Next";
    f->modifier = Ref<SoundFXModifier>(chain);
  });
  // The chain names its follow-up by id, so the manager has to exist before the first play.
  makeManager();
  frames(1);
  first->play();
  EXPECT_NE(next->currentAudioSource(), nullptr) << "playAfter 0 sounds together";
  next->stop();

  // The wait now counts from the end of the first clip: 1.5 s + 0.2 s = 1.7 s, or 102 frames. The
  // checks at 100 and 104 frames lie on either side of it.
  chain->startAfterCompletingFirst = true;
  chain->playAfter = 0.2f;
  frames(1);
  first->play();
  frames(100);  // 1.67 s
  EXPECT_EQ(next->currentAudioSource(), nullptr);
  frames(4);
  EXPECT_NE(next->currentAudioSource(), nullptr) << "starts 1.7 s later";
  next->stop();

  // The pooled source is handed another clip meanwhile: no follow-up.
  first->play();
  // The clip is swapped half a second in, while the follow-up is still waiting. The 130 frames in
  // total go well past its 102.
  frames(30);
  first->getAudioSources()[0]->setClip(clip("Other", 1));
  frames(100);
  EXPECT_EQ(next->currentAudioSource(), nullptr);
}

}  // namespace
}  // namespace audiotest
