/*
 * Checks the components that turn game events into audio: objects switched on and off, a button
 * press, and the speed of a body or a UI element. A test builds its objects in code, changes an
 * input and steps the engine by whole frames of 1/60 s, since delayed plays, listener hookup and
 * speed measurement need a frame to run. Sounds and tracks are asked for by name, through a
 * manager on the parent of the objects that hold them.
 */
#include <gtest/gtest.h>

#include "AudioTestWorld.h"
#include "audio/ActivationMusic.h"
#include "audio/ActivationSoundFX.h"
#include "audio/ButtonSoundFX.h"
#include "engine/ui/Button.h"
#include "audio/Music.h"
#include "audio/MusicManager.h"
#include "audio/SoundFXManager.h"
#include "audio/SoundFXSingle.h"
#include "audio/SpeedToAudio.h"
#include "audio/UiRectSpeedToAudio.h"
#include "engine/core/Transform.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace audiotest {
namespace {

class AudioActivationTest : public AudioTestWorld {};

TEST_F(AudioActivationTest, SoundOnEnableAndStopOnDisable) {
  GameObject* root = GameObject::create("Sounds");
  GameObject* o = objectWithSource("Appear", root);
  // The object stays inactive until its clip is set, because activation runs the effect's awake,
  // which must find the finished setup.
  o->setActive(false);
  auto* fx = o->addComponent<SoundFXSingle>();
  fx->clip = clip("Appear", 5);
  o->setActive(true);
  root->addComponent<SoundFXManager>();
  // Lets real time move on before the first play; the strict repeat test would drop a play with no
  // time behind it.
  frames(1);

  GameObject* panel = GameObject::create("Panel");
  panel->setActive(false);
  auto* act = panel->addComponent<ActivationSoundFX>();
  act->onActivationSoundFX = "Appear";
  act->stopOnDisable = true;
  // The sound starts during activation itself, so it is checked without stepping a frame. The 5 s
  // clip cannot have ended by then.
  panel->setActive(true);
  ASSERT_NE(fx->currentAudioSource(), nullptr);
  EXPECT_TRUE(fx->currentAudioSource()->isPlaying());
  panel->setActive(false);
  EXPECT_EQ(fx->currentAudioSource(), nullptr) << "stopped on disable";
}

TEST_F(AudioActivationTest, ReenabledActivationMusicRestartsItsTrack) {
  GameObject* root = GameObject::create("Music");
  GameObject* t = GameObject::create("Menu", root);
  auto* s = t->addComponent<AudioSource>();
  s->playOnAwake = false;
  s->setClip(clip("Menu", 20));
  auto* music = t->addComponent<Music>();
  GameObject* other = GameObject::create("Other", root);
  auto* so = other->addComponent<AudioSource>();
  so->playOnAwake = false;
  so->setClip(clip("Other", 20));
  auto* otherMusic = other->addComponent<Music>();
  root->addComponent<MusicManager>()->play("Other");

  GameObject* screen = GameObject::create("Screen");
  screen->setActive(false);
  auto* act = screen->addComponent<ActivationMusic>();
  act->onActivationMusic = "Menu";
  act->volumePercent = 0.5f;
  screen->setActive(true);
  frames(1);  // the delayed play of delay 0 runs on the next frame
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(otherMusic->isPlaying()) << "stops the others";
  EXPECT_FLOAT_EQ(s->volume(), 0.5f);
  frames(30);
  // Thirty frames are half a second, about 3000 samples at 6000 Hz. The assert below makes sure
  // the track has really advanced, or the later comparison would mean nothing.
  int64_t before = s->timeSamples();
  ASSERT_GT(before, 0);
  screen->setActive(false);
  screen->setActive(true);
  frames(1);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_LT(s->timeSamples(), before) << "started again from the beginning";
}

TEST_F(AudioActivationTest, SpeedDrivesVolumeAndPitch) {
  struct Case {
    float speed;
    float timeScale;
    bool playing;
    float volume, pitch;
  };
  // Speeds map linearly from the range 1 to 5 onto volume 0.2 to 1 and pitch 0.5 to 1.5. Speed 3
  // is halfway: volume 0.2 + 0.5 * 0.8 = 0.6, pitch 0.5 + 0.5 * 1 = 1. The time scale then
  // multiplies the pitch alone: 1.5 * 0.5 = 0.75, with the volume still 1.
  const Case cases[] = {
      {0.5f, 1, false, 0, 0},    // below the minimum: silent
      {1, 1, true, 0.2f, 0.5f},  // at the minimum
      {3, 1, true, 0.6f, 1.0f},  // halfway
      {9, 1, true, 1.0f, 1.5f},  // clamped at the maximum
      {9, 0.5f, true, 1.0f, 0.75f},  // slow motion lowers the pitch
  };
  for (const Case& c : cases) {
    GameObject* o = GameObject::create("Rolling");
    auto* body = o->addComponent<Rigidbody>();
    // Without gravity and as a kinematic body, the object keeps the velocity set below through the
    // frame.
    body->setUseGravity(false);
    body->setIsKinematic(true);
    auto* src = o->addComponent<AudioSource>();
    src->playOnAwake = false;
    src->setLoop(true);
    src->setClip(clip("Roll", 1));
    auto* sta = o->addComponent<SpeedToAudio>();
    sta->audioMinSpeed = 1;
    sta->audioMaxSpeed = 5;
    sta->audioMinVolume = 0.2f;
    sta->audioMaxVolume = 1;
    sta->audioMinPitch = 0.5f;
    sta->audioMaxPitch = 1.5f;
    // Without smoothing the values reach their targets in the single frame the case runs.
    sta->smoothing = 0;
    body->setVelocity(Vector3(0, c.speed, 0));
    Time::setTimeScale(c.timeScale);
    frames(1);
    EXPECT_EQ(src->isPlaying(), c.playing) << c.speed;
    if (c.playing) {
      EXPECT_NEAR(src->volume(), c.volume, 1e-4) << c.speed;
      EXPECT_NEAR(src->pitch(), c.pitch, 1e-4) << c.speed;
    }
    // The time scale is global, so it is put back before the next case builds its objects.
    Time::setTimeScale(1);
    Object::destroyImmediate(o);
  }
}

TEST_F(AudioActivationTest, SmoothingKeepsAShareOfThePreviousValue) {
  GameObject* o = GameObject::create("Rolling");
  auto* body = o->addComponent<Rigidbody>();
  body->setUseGravity(false);
  body->setIsKinematic(true);
  // Speed 5 is the maximum, so the volume's target stays at 1 and only the smoothing shapes the
  // result.
  body->setVelocity(Vector3(5, 0, 0));
  auto* src = o->addComponent<AudioSource>();
  src->playOnAwake = false;
  src->setLoop(true);
  src->setClip(clip("Roll", 1));
  src->setVolume(0);
  auto* sta = o->addComponent<SpeedToAudio>();
  sta->audioMinSpeed = 1;
  sta->audioMaxSpeed = 5;
  sta->audioMaxPitch = 1;
  src->setPitch(0);
  // Each frame closes half of the gap to the target: from 0 to 0.5, then from 0.5 to 0.75.
  frames(1);
  EXPECT_NEAR(src->volume(), 0.5f, 1e-4);
  frames(1);
  EXPECT_NEAR(src->volume(), 0.75f, 1e-4);
}

}  // namespace
}  // namespace audiotest

namespace audiotest {
namespace {

// The press comes after one frame, since a button pressed before the component's start would have
// no listener to call. The null check before it shows that hooking up the listener plays nothing
// by itself.
TEST_F(AudioActivationTest, ButtonClickPlaysItsSound) {
  GameObject* root = GameObject::create("Sounds");
  GameObject* o = objectWithSource("Click", root);
  o->setActive(false);
  auto* fx = o->addComponent<SoundFXSingle>();
  fx->clip = clip("Click", 1);
  o->setActive(true);
  root->addComponent<SoundFXManager>();
  GameObject* b = GameObject::create("Button");
  auto* button = b->addComponent<Button>();
  b->addComponent<ButtonSoundFX>()->onClickSoundFX = "Click";
  frames(1);  // start attaches the listener
  EXPECT_EQ(fx->currentAudioSource(), nullptr);
  button->press();
  EXPECT_NE(fx->currentAudioSource(), nullptr);
}

}  // namespace
}  // namespace audiotest

namespace audiotest {
namespace {

TEST_F(AudioActivationTest, UiElementSpeedIsSmoothedDistancePerFrame) {
  GameObject* o = GameObject::create("Wheel");
  auto* src = o->addComponent<AudioSource>();
  src->playOnAwake = false;
  src->setLoop(true);
  src->setClip(clip("Wheel", 1));
  auto* u = o->addComponent<UiRectSpeedToAudio>();
  u->speedDetectionSmoothing = 0.5f;
  u->audioMinSpeed = 0.5f;
  u->audioMaxSpeed = 1.5f;
  u->audioMaxVolume = 1;
  u->audioMaxPitch = 2;
  frames(1);
  EXPECT_FALSE(src->isPlaying()) << "standing still is silent";
  // Moving 2 units in one frame gives a raw speed of 2, which smoothing halves to 1. That is the
  // middle of the range 0.5 to 1.5, so volume is 0.5 of 1 and pitch 0.5 of 2.
  o->transform()->setPosition(Vector3(2, 0, 0));
  frames(1);  // speed = 2 + (0 - 2) * 0.5 = 1
  EXPECT_NEAR(u->speed(), 1.0f, 1e-5);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->volume(), 0.5f, 1e-5);
  EXPECT_NEAR(src->pitch(), 1.0f, 1e-5);
  frames(1);  // no movement: 0 + (1 - 0) * 0.5
  EXPECT_NEAR(u->speed(), 0.5f, 1e-5);
  // Another still frame halves the speed to 0.25, below the minimum of 0.5, and the sound stops.
  frames(1);
  EXPECT_FALSE(src->isPlaying());
}

}  // namespace
}  // namespace audiotest
