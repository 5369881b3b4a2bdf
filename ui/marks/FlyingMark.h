#pragma once
// One flying mark: a copy of the mark template that removes itself when its flight ends. It
// tells its arrival once, also when it is destroyed before (its scene unloaded), so that a
// counter waiting for it never waits for good.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class FlyingMark : public engine::Behaviour {
  TW_CLASS(FlyingMark, engine::Behaviour)
public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> text;
  // Run once when the mark arrives; set by the animator.
  std::function<void()> onArrive;

  // The flight is over: tells the arrival and destroys the mark's object (a delayed call by name).
  void dispose();
  void onDestroy() override;

private:
  void arrived();
};
