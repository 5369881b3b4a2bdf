#include <algorithm>
#include <cmath>
#include <vector>

#include "AudioFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"

using namespace engine;
using audiotest::AudioTest;

class AudioMixTest : public AudioTest {};
using audiotest::kFramesPerStep;
using audiotest::kRate;

namespace {
// A long stretch of whole cycles of 220, 440 and 880 Hz at 48 kHz.
constexpr size_t kWindow = 12000;
}  // namespace

// Pitch and the clip's own rate both change how fast a voice moves through its clip and
// the frequency that comes out.
TEST_F(AudioMixTest, ResamplesForPitchAndClipRate) {
  struct Case {
    int clipRate;
    float pitch;
  };
  const Case cases[] = {{48000, 1}, {48000, 2}, {48000, 0.5f}, {24000, 1}, {44100, 1}, {22050, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clipRate << " Hz clip at pitch " << c.pitch);
    audio->clearCapture();
    AudioSource* s = source("Tone", audiotest::sine(c.clipRate, 440, 4, 0.3f));
    s->setPitch(c.pitch);
    s->setLoop(true);
    s->play();
    size_t start = captured();
    frames(30);
    double expected = 30.0 * kFramesPerStep * c.pitch * c.clipRate / kRate;
    EXPECT_NEAR(double(s->timeSamples()), expected, 1.0);
    std::vector<float> left = channel(0, start + 2000, kWindow);
    EXPECT_NEAR(audiotest::toneAmplitude(left, 440 * c.pitch, kRate), 0.3, 0.01);
    EXPECT_LT(audiotest::toneAmplitude(left, 440 * c.pitch * 1.5, kRate), 0.01);
    if (c.clipRate != kRate) {
      // Interpolation, not sample-and-hold: the clip's spectral image stays faint.
      double image = c.pitch * (c.clipRate - 440.0);
      if (image > kRate / 2) image = kRate - image;
      EXPECT_LT(audiotest::toneAmplitude(left, image, kRate), 0.002);
    }
    EXPECT_EQ(left, channel(1, start + 2000, kWindow));  // mono feeds both sides
    Object::destroyImmediate(s->gameObject());
  }
}

TEST_F(AudioMixTest, SumsTwoVoicesAtTwoPitches) {
  auto clip = audiotest::sine(kRate, 440, 1, 0.3f);
  AudioSource* low = source("Low", clip);
  AudioSource* high = source("High", clip);
  high->setPitch(2);
  low->play();
  high->play();
  frames(36);  // 0.6 s: the fast voice has passed its end and stopped
  EXPECT_EQ(low->timeSamples(), 36 * kFramesPerStep);
  EXPECT_FALSE(high->isPlaying());
  EXPECT_EQ(high->timeSamples(), 0);
  std::vector<float> both = channel(0, 0, kWindow);
  EXPECT_NEAR(audiotest::rms(both), 0.3, 0.005);  // two unrelated sines of 0.3: sqrt(2 × 0.3² / 2)
  EXPECT_NEAR(audiotest::toneAmplitude(both, 440, kRate), 0.3, 0.005);
  EXPECT_NEAR(audiotest::toneAmplitude(both, 880, kRate), 0.3, 0.005);
  // After the fast voice ended (0.5 s) only the low tone remains.
  std::vector<float> after = channel(0, 24000 + 1200, 2400);
  EXPECT_NEAR(audiotest::toneAmplitude(after, 880, kRate), 0.0, 0.005);
  EXPECT_NEAR(audiotest::rms(after), 0.3 / std::sqrt(2.0), 0.005);
}

// The output level is volume × group gains down the tree × listener volume.
TEST_F(AudioMixTest, GroupDecibelsAndListenerVolumeScaleOutput) {
  struct Case {
    float musicDb, masterDb, listener, volume;
    double gain;
  };
  const Case cases[] = {
      {0, 0, 1, 1, 1.0},         {-6, 0, 1, 1, 0.50119},      {-6, -6, 1, 1, 0.25119},  {-20, 0, 1, 1, 0.1},
      {-80, 0, 1, 1, 0.0},       {-800, 0, 1, 1, 0.0},        {0, 0, 0.5f, 1, 0.5},     {-6, 0, 0.5f, 0.5f, 0.12530},
      {0, 0, 0, 1, 0.0},         {0, -800, 1, 1, 0.0},        {6, 0, 1, 0.25f, 0.49881},
  };
  AudioMixer& m = AudioMixer::main();
  ASSERT_TRUE(m.exposeVolume("MasterVolume", "Master"));
  ASSERT_TRUE(m.addGroup("Music"));
  ASSERT_TRUE(m.exposeVolume("MusicVolume", "Music"));
  AudioSource* s = source("Music", audiotest::constant(kRate, 10 * kRate, 0.4f));
  s->setOutputAudioMixerGroup("Music");
  s->play();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "music " << c.musicDb << " dB, master " << c.masterDb << " dB, listener "
                                    << c.listener << ", volume " << c.volume);
    ASSERT_TRUE(m.setFloat("MusicVolume", c.musicDb));
    ASSERT_TRUE(m.setFloat("MasterVolume", c.masterDb));
    AudioListener::setVolume(c.listener);
    s->setVolume(c.volume);
    frames(1);  // the change glides in over this frame
    size_t start = captured();
    frames(1);
    std::vector<float> out = channel(0, start, kFramesPerStep);
    EXPECT_NEAR(out.front(), 0.4 * c.gain, 1e-4);
    EXPECT_NEAR(audiotest::rms(out), 0.4 * c.gain, 1e-4);
  }
}

TEST_F(AudioMixTest, GlidesGainChangesAndSoftClipsLoudSums) {
  AudioSource* s = source("Pad", audiotest::constant(kRate, 10 * kRate, 0.5f));
  s->play();
  frames(1);
  EXPECT_FLOAT_EQ(channel(0, 0, 1)[0], 0.5f);  // a new voice starts at its level
  s->setVolume(0);
  size_t start = captured();
  frames(1);
  std::vector<float> ramp = channel(0, start, 300);
  for (size_t i = 1; i < ramp.size(); ++i) EXPECT_LE(ramp[i], ramp[i - 1]);
  EXPECT_GT(ramp[100], 0.1f);  // no jump to silence
  EXPECT_EQ(ramp[299], 0.0f);

  // Eight loud voices sum to 4: the output stays within ±1 and keeps rising with the input.
  for (int i = 0; i < 8; ++i) source("Loud", audiotest::constant(kRate, kRate, 0.5f))->play();
  start = captured();
  frames(1);
  float loud = channel(0, start, 1)[0];
  EXPECT_LE(loud, 1.0f);
  EXPECT_GT(loud, 0.99f);
  for (float v : audio->capturedOutput()) EXPECT_LE(std::fabs(v), 1.0f);
}

TEST_F(AudioMixTest, PauseKeepsPositionAndSilence) {
  AudioSource* s = source("Song", audiotest::constant(kRate, 10 * kRate, 0.25f));
  s->play();
  frames(10);
  EXPECT_EQ(s->timeSamples(), 10 * kFramesPerStep);
  s->pause();
  EXPECT_FALSE(s->isPlaying());
  size_t start = captured();
  frames(10);
  EXPECT_EQ(s->timeSamples(), 10 * kFramesPerStep);
  EXPECT_EQ(audiotest::rms(channel(0, start, 10 * kFramesPerStep)), 0.0);
  s->unPause();
  EXPECT_TRUE(s->isPlaying());
  frames(5);
  EXPECT_EQ(s->timeSamples(), 15 * kFramesPerStep);
  EXPECT_NEAR(s->time(), 0.25f, 1e-6f);

  // The listener's pause holds every source but those that ignore it.
  AudioSource* ui = source("Ui", audiotest::constant(kRate, 10 * kRate, 0.25f));
  ui->setIgnoreListenerPause(true);
  ui->play();
  AudioListener::setPause(true);
  frames(4);
  EXPECT_EQ(s->timeSamples(), 15 * kFramesPerStep);
  EXPECT_EQ(ui->timeSamples(), 4 * kFramesPerStep);
  AudioListener::setPause(false);
  frames(1);
  EXPECT_EQ(s->timeSamples(), 16 * kFramesPerStep);
}

TEST_F(AudioMixTest, LoopsWrapAndPlainClipsEnd) {
  AudioSource* looped = source("Loop", audiotest::constant(kRate, 1000, 0.25f));
  looped->setLoop(true);
  AudioSource* once = source("Once", audiotest::constant(kRate, 1000, 0.25f));
  looped->play();
  once->play();
  frames(3);
  EXPECT_EQ(looped->timeSamples(), 3 * kFramesPerStep % 1000);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(once->timeSamples(), 0);
  std::vector<float> out = channel(0, 0, 3 * kFramesPerStep);
  EXPECT_FLOAT_EQ(out[999], 0.5f);   // both
  EXPECT_FLOAT_EQ(out[1000], 0.25f);  // the loop alone, back at its start
  EXPECT_FLOAT_EQ(out[2399], 0.25f);
  // Clearing loop lets the clip run out.
  looped->setLoop(false);
  frames(2);
  EXPECT_FALSE(looped->isPlaying());
  EXPECT_EQ(audio->voices().voiceCount(), 0u);
}

TEST_F(AudioMixTest, OneShotsOverlapAndStopEndsThemAll) {
  auto blip = audiotest::constant(kRate, 2 * kFramesPerStep, 0.25f);  // two frames long
  AudioSource* s = source("Fx", nullptr);
  s->playOneShot(blip);
  frames(1);
  s->playOneShot(blip, 2.0f);
  EXPECT_TRUE(s->isPlaying());
  frames(1);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->timeSamples(), 0);  // one-shots have no position of their own
  frames(1);
  EXPECT_FALSE(s->isPlaying());
  frames(1);
  std::vector<float> out = channel(0, 0, 4 * kFramesPerStep);
  EXPECT_FLOAT_EQ(out[10], 0.25f);
  EXPECT_FLOAT_EQ(out[kFramesPerStep + 10], 0.75f);  // 0.25 + 2 × 0.25
  EXPECT_FLOAT_EQ(out[2 * kFramesPerStep + 10], 0.5f);
  EXPECT_EQ(out[3 * kFramesPerStep + 10], 0.0f);

  s->playOneShot(blip);
  s->playOneShot(blip);
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio->voices().voiceCount(), 0u);
}

TEST_F(AudioMixTest, PositionMuteAndZeroPitch) {
  auto clip = audiotest::constant(kRate, 10 * kRate, 0.25f);
  AudioSource* s = source("Seek", clip);
  s->setTimeSamples(4800);  // stopped: where the next play begins
  EXPECT_EQ(s->timeSamples(), 4800);
  s->play();
  frames(1);
  EXPECT_EQ(s->timeSamples(), 4800 + kFramesPerStep);
  s->setTime(2.0f);  // playing: jumps
  frames(1);
  EXPECT_EQ(s->timeSamples(), 2 * kRate + kFramesPerStep);
  s->setTimeSamples(99 * kRate);  // clamped to the clip
  EXPECT_EQ(s->timeSamples(), 10 * kRate - 1);
  s->stop();
  EXPECT_EQ(s->timeSamples(), 0);
  s->play();

  // Muted: silent but moving on.
  s->setMute(true);
  size_t start = captured();
  frames(2);
  EXPECT_EQ(s->timeSamples(), 2 * kFramesPerStep);
  EXPECT_EQ(audiotest::rms(channel(0, start + 300, kFramesPerStep)), 0.0);
  s->setMute(false);

  // Pitch 0: held in place, silent, still playing.
  s->setPitch(0);
  start = captured();
  frames(2);
  EXPECT_EQ(s->timeSamples(), 2 * kFramesPerStep);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(audiotest::rms(channel(0, start, 2 * kFramesPerStep)), 0.0);
  s->setPitch(-3);
  EXPECT_EQ(s->pitch(), 0.0f);
}

// Sources stop when disabled, when their object goes inactive, when they get another clip
// and when their scene unloads; a disabled source refuses to start.
TEST_F(AudioMixTest, SourcesStopWithTheirObjects) {
  auto clip = audiotest::constant(kRate, 10 * kRate, 0.25f);
  AudioSource* a = source("A", clip);
  AudioSource* b = source("B", clip);
  AudioSource* c = source("C", clip);
  for (AudioSource* s : {a, b, c}) s->play();
  frames(1);
  a->setEnabled(false);
  EXPECT_FALSE(a->isPlaying());
  {
    LogCapture log;
    a->play();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "AudioSource: A: cannot play a disabled audio source"));
  }
  EXPECT_FALSE(a->isPlaying());
  b->gameObject()->setActive(false);
  EXPECT_FALSE(b->isPlaying());
  c->setClip(audiotest::constant(kRate, kRate, 0.1f));
  EXPECT_FALSE(c->isPlaying());
  c->play();
  EXPECT_TRUE(c->isPlaying());

  // playOnAwake starts the clip on enable.
  a->playOnAwake = true;
  a->setEnabled(true);
  EXPECT_TRUE(a->isPlaying());
  frames(1);
  EXPECT_EQ(audio->voices().voiceCount(), 2u);
  SceneManager::unloadAll();
  frames(1);
  EXPECT_EQ(audio->voices().voiceCount(), 0u);
  EXPECT_EQ(audiotest::rms(channel(0, captured() - 100, 100)), 0.0);
}

// Offline mixing follows the frame clock exactly and gives the same output every run.
TEST_F(AudioMixTest, OfflineIsExactAndRepeatable) {
  auto run = [&] {
    audio->clearCapture();
    auto clip = audiotest::sine(44100, 330, 1, 0.2f);
    AudioSource* a = source("A", clip);
    AudioSource* b = source("B", clip);
    a->setLoop(true);
    b->setPitch(1.37f);
    a->play();
    b->play();
    frames(20);
    b->playOneShot(clip, 0.5f);
    frames(20);
    Object::destroyImmediate(a->gameObject());
    Object::destroyImmediate(b->gameObject());
    return audio->capturedOutput();
  };
  int64_t before = audio->mixedFrames();
  std::vector<float> first = run();
  EXPECT_EQ(audio->mixedFrames() - before, 40 * kFramesPerStep);
  EXPECT_EQ(first.size(), size_t(2 * 40 * kFramesPerStep));
  EXPECT_EQ(first, run());
  // A sink sees the same blocks.
  int64_t seen = 0;
  audio->setSink([&](const float*, size_t n) { seen += int64_t(n); });
  frames(60);
  EXPECT_EQ(seen, kRate);
}

TEST_F(AudioMixTest, WithoutModuleStaysSilentAndSafe) {
  AudioSource* s = source("Lonely", audiotest::constant(kRate, kRate, 0.25f));
  engine_->removeModule(audio.get());
  audio.reset();
  s->play();
  EXPECT_FALSE(s->isPlaying());
  s->setVolume(0.5f);
  EXPECT_EQ(s->volume(), 0.5f);
  frames(1);
  // A new module picks the source up at its next play.
  audio = std::make_unique<AudioModule>(false, kRate);
  engine_->addModule(audio.get());
  s->play();
  frames(1);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->timeSamples(), kFramesPerStep);
}

// Offline frames that nobody takes are skipped, not mixed: the voices must still move on
// exactly as mixing moves them (same positions, same ends), or a game reading a source's
// time or whether it plays would see something else. A skip jumps from one end of the clip to
// the next, so clips that loop many times in one block, and more than once in one frame, are
// in the table.
TEST(VoiceMixerSkip, MovesVoicesExactlyAsMixing) {
  struct Case {
    const char* name;
    double seconds;  // of the clip, at 44.1 kHz
    float pitch;
  } cases[] = {
      {"a clip of a second", 1.0, 1.37f},
      {"a clip of 300 frames, looping a few times a block", 300 / 44100.0, 1.37f},
      {"a clip of 7 frames, looping every few frames", 7 / 44100.0, 0.9f},
      {"a clip of one frame, looping more than once a frame", 1 / 44100.0, 2.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = audiotest::sine(44100, 330, c.seconds, 0.2f);
    VoiceMixer mixed(48000), skipped(48000);
    struct Voices {
      VoiceMixer::ChannelId looping, once;
    };
    auto settings = [](float volume, float pitch) {
      VoiceMixer::ChannelSettings s;
      s.volume = volume;
      s.pitch = pitch;
      return s;
    };
    auto start = [&](VoiceMixer& m) {
      Voices v{m.createChannel(settings(0.8f, c.pitch)), m.createChannel(settings(0.5f, 0.9f))};
      m.play(v.looping, clip, true, 0);
      m.play(v.once, clip, false, std::min(100.5, double(clip->samples()) / 3));
      m.playOneShot(v.once, clip, 0.5f);
      return v;
    };
    Voices a = start(mixed), b = start(skipped);
    std::vector<float> block(2 * 1000);
    bool ended = false;
    for (int i = 0; i < 120; ++i) {
      SCOPED_TRACE(i);
      if (i == 30) {
        // A gain change mid-way (a ramp while mixing).
        mixed.configure(a.looping, settings(0.2f, c.pitch));
        skipped.configure(b.looping, settings(0.2f, c.pitch));
      }
      size_t n = 700 + size_t(i % 5) * 61;
      mixed.mix(block.data(), n);
      skipped.skip(n);
      ASSERT_EQ(mixed.position(a.looping), skipped.position(b.looping));
      ASSERT_EQ(mixed.position(a.once), skipped.position(b.once));
      ASSERT_EQ(mixed.isPlaying(a.once), skipped.isPlaying(b.once));
      mixed.reap();
      skipped.reap();
      ASSERT_EQ(mixed.voiceCount(), skipped.voiceCount());
      ended = ended || !mixed.isPlaying(a.once);
    }
    EXPECT_TRUE(ended) << "the plain clip and its one-shot played to their end";
    EXPECT_TRUE(mixed.isPlaying(a.looping));
  }
}
