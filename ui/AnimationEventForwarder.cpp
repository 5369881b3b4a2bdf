/*
 * Relays the animation event currently being dispatched to the listeners; when there is no current
 * event, nothing is raised.
 */
#include "ui/AnimationEventForwarder.h"

#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(AnimationEventForwarder) { r.method("forwardAnimationEvent", &AnimationEventForwarder::forwardAnimationEvent); }

void AnimationEventForwarder::forwardAnimationEvent() {
  if (const AnimationEvent* e = AnimationEvent::current()) forward(*e);
}
