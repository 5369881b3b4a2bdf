/*
 * Counts a few frames, then startAnimation arms two timers, one for the logo sound and one for
 * leaving, and begins preloading the next scene. The timer and a tap both end in loadGame, where
 * `ready` lets the scene be requested only once.
 */
#include "ui/LogoSplash.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(LogoSplash) {
  r.field("audioEvents", &LogoSplash::audioEvents);
  r.field("bgAudio", &LogoSplash::bgAudio);
  r.field("audioStartTime", &LogoSplash::audioStartTime);
  r.field("splashLength", &LogoSplash::splashLength);
  r.field("test", &LogoSplash::test);
  r.field("animate", &LogoSplash::animate);
  r.field("animateSize", &LogoSplash::animateSize);
  r.field("animateTime", &LogoSplash::animateTime);
  r.field("skip", &LogoSplash::skip);
  r.field("zoom", &LogoSplash::zoom);
  r.field("nextSceneName", &LogoSplash::nextSceneName);
  r.method("startAnimation", &LogoSplash::startAnimation);
  r.method("playAudio", &LogoSplash::playAudio);
  r.method("loadGame", &LogoSplash::loadGame);
  r.method("animateEvent", &LogoSplash::animateEvent);
}

void LogoSplash::update() {
  // The counter is 0, 1 and 2 in the first three updates, so the start falls on the third; it then
  // stops at 3 and can't match again.
  if (frameNumber == FRAMES_BEFORE_ANIMATION) startAnimation();
  if (frameNumber < 3) ++frameNumber;
}

void LogoSplash::startAnimation() {
  invoke("playAudio", audioStartTime);
  invoke("loadGame", splashLength);
  // The splash's seconds are for reading the next scene's file.
  if (!nextSceneName.empty()) SceneManager::preloadScene(nextSceneName);
  if (UIAnimation* z = zoom.get()) z->play();
  if (AudioSource* bg = bgAudio.get()) bg->play();
}

void LogoSplash::playAudio() {
  if (AudioEvents* e = audioEvents.get()) e->playAudioWithEvents();
}

void LogoSplash::animateEvent() {
  GameObject* target = animate.get();
  if (!target) return;
  // A cue during a running kick replaces it, so two tweens don't scale the object at once.
  if (currentTween) currentTween.cancel();
  Vector2 s = animateSize.value();
  target->transform()->setLocalScale(Vector3(s.x, s.y, 0));
  currentTween = Tween::scale(target, Vector3(1, 1, 0), animateTime);
}

void LogoSplash::loadGame() {
  if (ready) return;
  // `ready` stays false here, so the newly armed timer comes back to this branch and the splash
  // repeats.
  if (test) {
    startAnimation();
    return;
  }
  if (!nextSceneName.empty()) SceneManager::loadScene(nextSceneName);
  ready = true;
}

void LogoSplash::tap() {
  if (!skip) return;
  Log::info("Skip");
  loadGame();
}
