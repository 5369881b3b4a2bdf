#pragma once
// Passes the animation event that calls forwardAnimationEvent on to its listeners, so that
// scene objects other than the animated one can react to a clip's events.
#include "engine/anim/AnimationEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class AnimationEventForwarder : public engine::Behaviour {
  TW_CLASS(AnimationEventForwarder, engine::Behaviour)
public:
  // Called by a clip's event (by name); raises the forward event with that event.
  void forwardAnimationEvent();
  // Raises the forward event with the given event.
  void forward(const engine::AnimationEvent& e) { animationEventForward.invoke(e); }

  engine::Event<const engine::AnimationEvent&> animationEventForward;  // receives each forwarded event
};
