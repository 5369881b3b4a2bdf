#pragma once
// A flip-book: shows one object of `frames` at a time, each for its showtime, looping when
// `repeated`, else staying on the last frame.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "ui/anim/UIAnimation.h"

class UIAnimationSwitch : public UIAnimation {
  TW_CLASS(UIAnimationSwitch, UIAnimation)
public:
  // One page of the flip-book.
  class SwitchFrame {
    TW_CLASS(SwitchFrame, void)
  public:
    virtual ~SwitchFrame() = default;
    SwitchFrame() = default;
    SwitchFrame(const SwitchFrame&) = default;
    SwitchFrame& operator=(const SwitchFrame&) = default;

    engine::Ref<engine::GameObject> sceneObject;  // the object shown during the frame
    float showtime = 1;                           // seconds it is shown
  };

  void play() override;
  void update() override;
  void onEnable() override;
  // Shows frame i alone and starts its time.
  void switchToFrame(int i);

  std::vector<SwitchFrame> frames;  // the pages in order
  bool repeated = true;             // wrap to the first page after the last
  bool resetOnActivation = true;    // start from the first page on each enable
  int frameIndex = -1;              // the page shown (-1: none yet)
  float frameStartTime = 0;         // game time the page came up
};
