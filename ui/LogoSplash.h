#pragma once
// The splash shown at boot: on its third frame it starts its zoom animation and background
// audio, plays the logo sound with its cue events after audioStartTime and loads the next
// scene after splashLength (a tap loads it at once when `skip` is set). A cue event bound to
// animateEvent gives the logo a little scale kick.
#include <string>

#include "audio/AudioEvents.h"
#include "engine/anim/Tween.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/ColliderPointerHandler.h"
#include "engine/ui/EventInterfaces.h"
#include "framework/core/VariedVectors.h"
#include "ui/anim/UIAnimation.h"

class LogoSplash : public engine::Behaviour, public engine::ColliderPointerHandler, public engine::IPointerClickHandler {
  TW_CLASS(LogoSplash, engine::Behaviour)
public:
  static constexpr int FRAMES_BEFORE_ANIMATION = 2;

  void update() override;
  void startAnimation();
  void playAudio();
  void loadGame();
  void animateEvent();
  // A tap on the splash: skips to the next scene when allowed.
  void tap();
  void onColliderPointerDown(const engine::Vector2&) override { tap(); }
  void onPointerClick(engine::PointerEventData&) override { tap(); }

  engine::Ref<AudioEvents> audioEvents;     // plays the logo sound with its cues
  engine::Ref<engine::AudioSource> bgAudio;  // background audio started with the animation
  float audioStartTime = 1.0f;              // seconds from the animation start to the logo sound
  float splashLength = 2.5f;                // seconds from the animation start to the next scene
  bool test = false;                        // repeat the splash forever instead of leaving
  engine::Ref<engine::GameObject> animate;  // the object the cue kick scales
  VariedVector2 animateSize;                // scale the kick starts from
  float animateTime = 0.3f;                 // seconds of the kick back to scale 1
  engine::TweenHandle currentTween;         // the running kick (run time)
  bool skip = true;                         // a tap skips the splash
  engine::Ref<UIAnimation> zoom;            // animation played when the splash starts
  std::string nextSceneName;                // scene loaded after the splash
  bool ready = false;                       // the next scene was asked for
  int frameNumber = 0;                      // frames counted up to the start
};
