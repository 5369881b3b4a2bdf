#pragma once
// Entry animation of screens and dialogs without per-screen work: the scene's one animator
// holds the motion per depth below an animated root (slide, rotate, scale, fade or none) and
// the resting state of every element it recorded; AutoUIAnimated on a root records its
// subtree once and asks for the entry tweens each time the root is shown. An element's entry
// ends exactly at its recorded state, and hiding the root puts every element back there.
// Places are anchored positions, never world positions: a world position recorded once goes
// stale when the canvas is laid out again.
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Singleton.h"
#include "framework/core/VariedValue.h"

class AutoUIAnimator : public SingletonBehaviour<AutoUIAnimator> {
  TW_CLASS(AutoUIAnimator, engine::Behaviour)
public:
  enum class AnimMethod { None = 0, Slide = 1, Rotate = 2, Scale = 3, Alpha = 4 };
  // The side an element slides in from.
  enum class AnimPosition { TOP = 0, BOTTOM = 1, LEFT = 2, RIGHT = 3, CENTER = 4 };

  class DepthSettings {
    TW_CLASS(DepthSettings, void)
  public:
    virtual ~DepthSettings() = default;
    engine::Ease easing = engine::Ease::InOutCubic;
    AnimMethod method = AnimMethod::Slide;
    std::string methodName;  // derived at init
    VariedValue time{1, 0.25f, VariedValue::VariationMode::Center};         // seconds
    VariedValue effectScale{1, 0, VariedValue::VariationMode::Center};     // share of the full motion
  };

  // The recorded resting state of one element.
  struct ElementState {
    AnimPosition type = AnimPosition::TOP;
    engine::Vector3 place;          // anchored position
    engine::Vector3 scale;          // local scale
    engine::Vector3 worldPosition;  // world position when recorded (kept for reference only)
    float rotation = 0;             // local rotation about z, degrees
    float alpha = -1;               // the image's alpha; -1 without an image
    engine::Rect rect;
    engine::Ref<engine::RectTransform> rt;
    engine::Ref<engine::Image> img;
    engine::TweenHandle currentTween;

    void cancelCurrentTween();
    void tweenEnded() { currentTween = engine::TweenHandle(); }
  };

  // Index = depth below the animated root.
  std::vector<DepthSettings> depthSettings;

  void awake() override;
  void onEnable() override;

  bool isReady() const { return _ready; }
  // Records the element (once); false when not ready or the depth has no settings.
  bool createInitialStateFor(engine::GameObject* object, int depth);
  // Starts the element's entry tween by its depth's settings; false when not ready, the depth
  // has no settings or its method is None.
  bool initTweenFor(engine::GameObject* object, int depth);
  // Puts the element back to its recorded state (a running entry tween is stopped first).
  void returnInitialStateFor(engine::GameObject* object, int depth);
  // The recorded state of an element, or null.
  ElementState* stateOf(const engine::GameObject* object);

  void useAnimMethodSlide(ElementState& state);
  void useAnimMethodRotate(ElementState& state);
  void useAnimMethodScale(ElementState& state);
  void useAnimMethodAlpha(ElementState& state);
  void useAnimMethodStayStill(ElementState& state);

  // "useAnimMethod" + the method's name.
  static std::string methodNameOf(AnimMethod method);

private:
  void init();
  const DepthSettings* _currentSettings = nullptr;
  bool _ready = false;
  // By object; an entry whose element died is dropped when met.
  std::map<const engine::GameObject*, ElementState> _initialStates;
};
