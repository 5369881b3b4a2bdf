#include <chrono>
#include <cstdlib>
#include <thread>

#include "AudioFixture.h"
#include "engine/core/Object.h"

using namespace engine;
using audiotest::AudioTest;

class AudioDeviceTest : public AudioTest {};

// The device path: SDL's dummy driver runs a real audio thread that pulls from the mixer
// while the main thread starts, changes and destroys sources.
TEST_F(AudioDeviceTest, PullsFromTheMixerThread) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine_->removeModule(audio.get());
  audio = std::make_unique<AudioModule>(true, audiotest::kRate);
  unsetenv("SDL_AUDIODRIVER");
  if (!audio->hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  engine_->addModule(audio.get());
  EXPECT_GT(audio->sampleRate(), 0);

  auto clip = audiotest::sine(audiotest::kRate, 440, 0.5, 0.3f);
  AudioSource* s = source("Tone", clip);
  s->setLoop(true);
  s->play();
  // The position moves on by itself, without frames.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (s->timeSamples() == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(s->timeSamples(), 0);
  EXPECT_EQ(audio->mixedFrames(), 0);  // nothing mixed offline

  // Churn while the thread mixes: one-shots, settings, destruction.
  for (int i = 0; i < 50; ++i) {
    AudioSource* shot = source("Shot", clip);
    shot->playOneShot(clip, 0.5f);
    s->setPitch(1.0f + float(i % 5) * 0.25f);
    s->setVolume(float(i % 3) / 2);
    frames(1);
    Object::destroy(shot->gameObject());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  frames(1);
  EXPECT_TRUE(s->isPlaying());
  Object::destroyImmediate(s->gameObject());
  frames(1);
  EXPECT_EQ(audio->voices().voiceCount(), 0u);
}
