#pragma once
// A call by name that a clip makes on its animated root object when playback passes a time.
#include <string>

#include "engine/reflect/Arg.h"

namespace engine {

class AnimationClip;
class Component;

struct AnimationEvent {
  float time = 0;         // seconds into the clip
  std::string function;   // the method called (GameObject::sendMessage) on the animated root
  Arg argument;           // passed to the method: none, a flag, a number or a text

  // While a method runs for an event: that event, its clip and the Animator or Animation
  // playing it (receivers that want more than the argument read these); null otherwise.
  static const AnimationEvent* current();
  static const AnimationClip* currentClip();
  static Component* currentPlayer();
};

}  // namespace engine
