#pragma once
// The chest's opening on screen: one of several looks waits for the tap (or starts at once),
// plays its animator trigger, particles and sound, and when the animation is over (after the
// look's length, or when its animation calls animationComplete) the dialog closes and the
// waiting callback hands the rewards out. A show asked for while another opening waits for
// its callback is queued behind it, so no opening's rewards are dropped.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "framework/core/Singleton.h"

class LootboxOpenerDialog : public SingletonBehaviour<LootboxOpenerDialog> {
  TW_CLASS(LootboxOpenerDialog, engine::Behaviour)
public:
  using Callback = std::function<void()>;

  // One look of the opening.
  class LootBox {
    TW_CLASS(LootBox, void)
  public:
    virtual ~LootBox() = default;
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::ParticleSystem> openParticles;
    // Sound-effect id played when the animation starts.
    std::string openSound;
    engine::Ref<engine::Animator> animator;
    // Seconds until the opening completes; 0 or less waits for the animation's own call.
    float animLength = 0;
  };

  std::vector<LootBox> lootBoxes;
  // Shown while the look waits for the tap; hidden when the animation starts.
  engine::Ref<engine::GameObject> hideWhenAnimated;
  // The animator trigger that opens the look.
  std::string animationTrigger;

  // Stops for an index out of range (the callback never runs); otherwise shows the look.
  void show(Callback callback, int lootboxVersionIndex, bool startAnimationImmediately);
  // The dialog's tap: plays the current look's opening.
  void startAnimation();
  // Closes the dialog, then runs the callback once.
  void animationComplete();
  // Closes the dialog; an opening still waiting hands its rewards out all the same, then the
  // next queued one shows.
  void hide();

  // The look on screen, or null.
  LootBox* _currentLootBox() const { return currentLootBox; }
  bool _waitingForCallback() const { return bool(callback); }
  bool _animating() const { return animating; }

private:
  struct Request {
    Callback callback;
    int index = 0;
    bool startAnimationImmediately = false;
  };
  void present(const Request& request);

  LootBox* currentLootBox = nullptr;
  Callback callback;
  bool animating = false;
  std::deque<Request> queued;
};
